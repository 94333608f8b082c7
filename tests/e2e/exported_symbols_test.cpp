// What libMediaControl shows a host: its dynamic symbol table holds the
// eight flat functions and the player's flat interface, and none of the
// module's inner classes.
#include <elf.h>
#include <gtest/gtest.h>
#include <link.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

// What is kept of a symbol besides its name, which is the map's key. The type lets a test tell a
// function from data exported under the same name.
struct Symbol {
    unsigned char type;  // STT_FUNC, STT_OBJECT, ...
};

// The defined symbols with default visibility in the file's .dynsym: the
// names another module can bind to. Empty when the file is not a readable
// ELF file of this machine's word size.
std::map<std::string, Symbol> ExportedSymbols(const char* path) {
    // A failed open needs no check of its own: it yields no bytes, and the first size check below
    // then returns the empty map.
    std::ifstream file(path, std::ios::binary);
    // The extra parentheses around the first iterator keep the compiler from reading this line as
    // a function declaration.
    const std::vector<char> bytes((std::istreambuf_iterator<char>(file)),
                                  std::istreambuf_iterator<char>());
    std::map<std::string, Symbol> symbols;
    // True when size bytes from offset lie inside the file. It subtracts instead of adding, so
    // huge values read from the file cannot wrap around: of 100 bytes, offset 90 with size 20
    // fails because 20 is more than the 10 left.
    const auto fits = [&](std::size_t offset, std::size_t size) {
        return offset <= bytes.size() && size <= bytes.size() - offset;
    };
    if (!fits(0, sizeof(ElfW(Ehdr)))) {
        return symbols;
    }
    ElfW(Ehdr) header;
    // Copied out instead of cast in place, because offsets in the file need not suit the struct's
    // alignment. The section headers and symbols below are read the same way.
    std::memcpy(&header, bytes.data(), sizeof header);
    // The section header size doubles as the word size check: it is 64 bytes in a 64-bit ELF file
    // and 40 in a 32-bit one, so a file of the other kind is refused here.
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
        header.e_shentsize != sizeof(ElfW(Shdr)) ||
        !fits(header.e_shoff, std::size_t{header.e_shnum} * sizeof(ElfW(Shdr)))) {
        return symbols;
    }
    std::vector<ElfW(Shdr)> sections(header.e_shnum);
    std::memcpy(sections.data(), bytes.data() + header.e_shoff,
                sections.size() * sizeof(ElfW(Shdr)));
    for (const ElfW(Shdr) & section : sections) {
        // In a dynamic symbol table sh_link is the index of the string table that holds its names,
        // so it must be in range before it is used as an index.
        if (section.sh_type != SHT_DYNSYM || section.sh_link >= sections.size() ||
            !fits(section.sh_offset, section.sh_size)) {
            continue;
        }
        const ElfW(Shdr)& strings = sections[section.sh_link];
        if (!fits(strings.sh_offset, strings.sh_size)) {
            continue;
        }
        // Stops before a partial last entry: with 24-byte entries and a section of 50 bytes,
        // entries at 0 and 24 are read and the last 2 bytes are left.
        for (std::size_t at = 0; at + sizeof(ElfW(Sym)) <= section.sh_size;
             at += sizeof(ElfW(Sym))) {
            ElfW(Sym) symbol;
            std::memcpy(&symbol, bytes.data() + section.sh_offset + at, sizeof symbol);
            // ELF packs binding and type into st_info alike for both word sizes, so the ELF64
            // macros serve 32-bit files too.
            const unsigned char binding = ELF64_ST_BIND(symbol.st_info);
            // Undefined symbols are the module's own imports. The unique binding is a GNU
            // extension that other modules can bind to as well, so it counts next to global and
            // weak. The name offset is checked here because the pointer below is built from it.
            if (symbol.st_shndx == SHN_UNDEF || symbol.st_name >= strings.sh_size ||
                ELF64_ST_VISIBILITY(symbol.st_other) != STV_DEFAULT ||
                (binding != STB_GLOBAL && binding != STB_WEAK && binding != STB_GNU_UNIQUE)) {
                continue;
            }
            const char* name = bytes.data() + strings.sh_offset + symbol.st_name;
            // Bounded by the rest of the string table, so a name without a terminator ends where
            // the table does.
            const std::size_t length = strnlen(name, strings.sh_size - symbol.st_name);
            symbols[std::string(name, length)] =
                Symbol{static_cast<unsigned char>(ELF64_ST_TYPE(symbol.st_info))};
        }
    }
    return symbols;
}

TEST(ExportedSymbolsTest, ModuleExportsTheEightFlatFunctions) {
    const auto symbols = ExportedSymbols(MEDIACONTROL_MODULE_FILE);
    ASSERT_FALSE(symbols.empty()) << "no dynamic symbols read from " << MEDIACONTROL_MODULE_FILE;
    for (const char* name : {"MediaExportInitialize", "MediaExportSetupDevice",
                             "MediaExportOpenSuccess", "MediaExport", "MediaExportCancel",
                             "MediaExportDispose", "AlarmListenerStart", "AlarmListenerStop"}) {
        SCOPED_TRACE(name);
        // An exact lookup: a mangled C++ name merely contains the plain one and is not found, so
        // this also proves C linkage.
        const auto found = symbols.find(name);
        ASSERT_TRUE(found != symbols.end()) << "not exported under its plain C name";
        EXPECT_EQ(found->second.type, STT_FUNC);
    }
}

TEST(ExportedSymbolsTest, ModuleExportsThePlayersFlatInterface) {
    const auto symbols = ExportedSymbols(MEDIACONTROL_MODULE_FILE);
    ASSERT_FALSE(symbols.empty());
    // Checks that these names are there, not that there are no others; a function added to the
    // interface is covered once its name joins this list.
    for (const char* name : {"MediaPlayerGetApiVersion",
                             "MediaPlayerResultText",
                             "MediaPlayerWriteLog",
                             "MediaPlayerCreate",
                             "MediaPlayerSetDelegate",
                             "MediaPlayerBuildWindow",
                             "MediaPlayerDestroyWindow",
                             "MediaPlayerDispose",
                             "MediaPlayerRelease",
                             "MediaPlayerIsNVRConnected",
                             "MediaPlayerSetDisplaySize",
                             "MediaPlayerPlayArchive",
                             "MediaPlayerPlay",
                             "MediaPlayerFastForward",
                             "MediaPlayerRewind",
                             "MediaPlayerNextFrame",
                             "MediaPlayerPreviousFrame",
                             "MediaPlayerSeek",
                             "MediaPlayerGetPlayStatus",
                             "MediaPlayerSetAudioSendVolume",
                             "MediaPlayerSetAudioRcvVolume",
                             "MediaPlayerSnapShot",
                             "MediaPlayerTestDevice"}) {
        SCOPED_TRACE(name);
        const auto found = symbols.find(name);
        ASSERT_TRUE(found != symbols.end()) << "not exported under its plain C name";
        EXPECT_EQ(found->second.type, STT_FUNC);
    }
}

TEST(ExportedSymbolsTest, ModuleHidesItsInnerClasses) {
    const auto symbols = ExportedSymbols(MEDIACONTROL_MODULE_FILE);
    // Without this check an unreadable module would pass, as the loops below would have no symbol
    // to look at.
    ASSERT_FALSE(symbols.empty());
    for (const char* inner :
         {"ExportClip", "CPlaybackCB", "Utilities", "AlarmRcvListener", "TarvelAlarmListener",
          "GuardCException", "RunListenerRegistration", "FlatPlayer", "PlayerTable"}) {
        for (const auto& entry : symbols) {
            // Searches inside the name because mangling embeds the class name: a member of
            // ExportClip begins with _ZN10ExportClip. Its type information and virtual table are
            // caught the same way.
            EXPECT_EQ(entry.first.find(inner), std::string::npos)
                << entry.first << " is visible to hosts";
        }
    }
}

}  // namespace
