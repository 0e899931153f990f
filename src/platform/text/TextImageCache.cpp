/*
 * Keeps text images in a list ordered by use, with a hash map from each key to its list node. Find
 * and Put move a node to the front, and Trim removes from the back until the count is within
 * capacity.
 */
#include "platform/text/TextImageCache.h"

#include <functional>

namespace platform {

std::size_t TextImageCache::KeyHash::operator()(const Key& key) const {
    return HashTextStyle(key.style) ^ (std::hash<std::string>{}(key.text) * 31u);
}

ImagePtr TextImageCache::Find(const TextStyle& style, const std::string& text) {
    const auto found = entries_.find(Key{style, text});
    if (found == entries_.end())
        return nullptr;
    // Splicing moves the node without invalidating its iterator, so the map needs no update.
    order_.splice(order_.begin(), order_, found->second);
    return found->second->image;
}

void TextImageCache::Put(const TextStyle& style, const std::string& text, ImagePtr image) {
    Key key{style, text};
    const auto found = entries_.find(key);
    if (found != entries_.end()) {
        found->second->image = std::move(image);
        order_.splice(order_.begin(), order_, found->second);
        return;
    }
    order_.push_front(Entry{key, std::move(image)});
    entries_.emplace(std::move(key), order_.begin());
    Trim();
}

void TextImageCache::Clear() {
    entries_.clear();
    order_.clear();
}

void TextImageCache::SetCapacity(std::size_t capacity) {
    capacity_ = capacity;
    Trim();
}

void TextImageCache::Trim() {
    while (entries_.size() > capacity_ && !order_.empty()) {
        // The map entry goes first, because its key is read from the list node.
        entries_.erase(order_.back().key);
        order_.pop_back();
    }
}

}  // namespace platform
