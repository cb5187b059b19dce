// What the built plug-in shows a host: PluginMain and nothing else, and a
// library the host can really unload (a unique symbol would pin it in the
// process, so its clean-up at unload would never run).
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <elf.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

// The defined, visible symbols of an ELF64 shared object's dynamic table.
std::set<std::string> exportedSymbols(const char* path)
{
    std::ifstream file(path, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    std::set<std::string> names;
    if (bytes.size() < sizeof(Elf64_Ehdr))
        return names;
    Elf64_Ehdr header;
    std::memcpy(&header, bytes.data(), sizeof header);
    auto section = [&](size_t index) {
        Elf64_Shdr s{};
        const size_t at = header.e_shoff + index * sizeof(Elf64_Shdr);
        if (at + sizeof s <= bytes.size())
            std::memcpy(&s, bytes.data() + at, sizeof s);
        return s;
    };
    for (size_t i = 0; i < header.e_shnum; ++i) {
        const Elf64_Shdr symbols = section(i);
        if (symbols.sh_type != SHT_DYNSYM)
            continue;
        const Elf64_Shdr strings = section(symbols.sh_link);
        for (size_t at = symbols.sh_offset; at + sizeof(Elf64_Sym) <= symbols.sh_offset + symbols.sh_size;
             at += sizeof(Elf64_Sym)) {
            Elf64_Sym sym;
            std::memcpy(&sym, bytes.data() + at, sizeof sym);
            const int binding = ELF64_ST_BIND(sym.st_info);
            if (sym.st_shndx == SHN_UNDEF || binding == STB_LOCAL || ELF64_ST_VISIBILITY(sym.st_other) != STV_DEFAULT)
                continue;
            names.insert(std::string(bytes.data() + strings.sh_offset + sym.st_name));
        }
    }
    return names;
}

TEST(FilterExports, OnlyPluginMainIsExported)
{
    EXPECT_EQ(exportedSymbols(VANTOREL_FILTER_LIBRARY), std::set<std::string>{"PluginMain"});
}

TEST(FilterExports, TheHostCanUnloadThePlugIn)
{
    void* handle = dlopen(VANTOREL_FILTER_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << dlerror();
    EXPECT_NE(dlsym(handle, "PluginMain"), nullptr);
    ASSERT_EQ(dlclose(handle), 0);
    EXPECT_EQ(dlopen(VANTOREL_FILTER_LIBRARY, RTLD_NOW | RTLD_NOLOAD), nullptr) << "still loaded after dlclose";
}

} // namespace
