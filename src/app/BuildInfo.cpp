/*
 * Supplies the program's version and its build id. The id is read from the ELF notes of the
 * running program in memory, so no file is opened, and it is worked out on the first call and
 * kept.
 */
#include "app/BuildInfo.h"

#include <elf.h>
#include <link.h>

#include <cstring>

namespace {

// Looks through the program's own note segments for the GNU build id.
int FindBuildId(dl_phdr_info* info, size_t, void* out) {
    if (info->dlpi_name && info->dlpi_name[0] != '\0')
        return 0;  // a shared library; the program itself has an empty name
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& segment = info->dlpi_phdr[i];
        if (segment.p_type != PT_NOTE)
            continue;
        const auto* at = reinterpret_cast<const char*>(info->dlpi_addr + segment.p_vaddr);
        const char* end = at + segment.p_memsz;
        while (at + sizeof(ElfW(Nhdr)) <= end) {
            const auto* note = reinterpret_cast<const ElfW(Nhdr)*>(at);
            const char* name = at + sizeof(ElfW(Nhdr));
            // Names and descriptors are padded to four bytes: a size of 5 takes up 8, a size of 4
            // stays 4.
            const char* desc = name + ((note->n_namesz + 3) & ~3u);
            if (note->n_type == NT_GNU_BUILD_ID && note->n_namesz == 4 &&
                std::memcmp(name, "GNU", 4) == 0 && desc + note->n_descsz <= end) {
                // Each byte becomes two hex digits, high half first: 0x3f adds "3f".
                auto& id = *static_cast<std::string*>(out);
                static const char* hex = "0123456789abcdef";
                for (size_t b = 0; b < note->n_descsz; ++b) {
                    const auto byte = static_cast<unsigned char>(desc[b]);
                    id += hex[byte >> 4];
                    id += hex[byte & 15];
                }
                // A nonzero result stops dl_iterate_phdr, so nothing more is appended to the id.
                return 1;
            }
            at = desc + ((note->n_descsz + 3) & ~3u);
        }
    }
    return 0;
}

}  // namespace

std::string BuildInfo::Version() {
    return PINBALL_VERSION;
}

const std::string& BuildInfo::Id() {
    static const std::string id = [] {
        std::string found;
        dl_iterate_phdr(FindBuildId, &found);
        return found.empty() ? std::string("unknown") : found;
    }();
    return id;
}
