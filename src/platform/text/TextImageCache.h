#pragma once

#include <cstddef>
#include <list>
#include <string>
#include <unordered_map>

#include "platform/core/ImageData.h"
#include "platform/text/TextStyle.h"

namespace platform {

// Rasterised texts by style and text, dropping the least recently used entry when full
// (a running score makes a new text every few frames).
class TextImageCache {
public:
    explicit TextImageCache(std::size_t capacity = 512) : capacity_(capacity) {}

    ImagePtr Find(const TextStyle& style, const std::string& text);
    void Put(const TextStyle& style, const std::string& text, ImagePtr image);
    void Clear();
    std::size_t size() const { return entries_.size(); }
    void SetCapacity(std::size_t capacity);

private:
    struct Key {
        TextStyle style;
        std::string text;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const;
    };
    struct Entry {
        Key key;
        ImagePtr image;
    };
    using Order = std::list<Entry>;

    void Trim();

    std::size_t capacity_;
    Order order_;  // most recently used first
    std::unordered_map<Key, Order::iterator, KeyHash> entries_;
};

}  // namespace platform
