// What the fuzz targets share: a cursor over the input, a scratch file for readers that
// only take a path, and the check that turns a broken promise into a crash the fuzzer
// (or the replay test) reports.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <stdlib.h>

namespace Fuzz {

// Reads values off the front of the input; past the end everything reads as zero.
class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : m_Data(data), m_Size(size) {}

    std::size_t Left() const { return m_Size - m_Position; }
    std::uint8_t Byte() { return m_Position < m_Size ? m_Data[m_Position++] : 0; }
    bool Bool() { return (Byte() & 1) != 0; }
    std::uint32_t UInt32() {
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i) value |= static_cast<std::uint32_t>(Byte()) << (8 * i);
        return value;
    }
    std::int32_t Int32() { return static_cast<std::int32_t>(UInt32()); }
    // At most `count` bytes, fewer when the input ends first.
    std::vector<std::uint8_t> Bytes(std::size_t count) {
        if (count > Left()) count = Left();
        std::vector<std::uint8_t> bytes(m_Data + m_Position, m_Data + m_Position + count);
        m_Position += count;
        return bytes;
    }
    // A block whose length is the next byte.
    std::vector<std::uint8_t> ShortBlock() { return Bytes(Byte()); }
    std::vector<std::uint8_t> Rest() { return Bytes(Left()); }

private:
    const std::uint8_t* m_Data;
    std::size_t m_Size;
    std::size_t m_Position = 0;
};

// A private directory under the system's temporary directory, removed with its files
// when the program ends.
inline const std::string& ScratchDirectory() {
    static const std::string directory = [] {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/engine-fuzz-XXXXXX";
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (mkdtemp(buffer.data()) == nullptr) {
            std::perror("mkdtemp");
            std::abort();
        }
        return std::string(buffer.data());
    }();
    static struct Remover {
        ~Remover() {
            std::error_code ignored;
            std::filesystem::remove_all(directory, ignored);
        }
    } remover;
    (void)remover;
    return directory;
}

// Writes `bytes` to <scratch directory>/<name> and returns the path.
inline std::string WriteScratchFile(const char* name, const std::uint8_t* data, std::size_t size) {
    const std::string path = ScratchDirectory() + "/" + name;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr || (size != 0 && std::fwrite(data, 1, size, file) != size) || std::fclose(file) != 0) {
        std::perror(path.c_str());
        std::abort();
    }
    return path;
}

inline void RemoveScratchFile(const std::string& path) { std::remove(path.c_str()); }

[[noreturn]] inline void Fail(const char* file, int line, const char* condition) {
    std::fprintf(stderr, "%s:%d: fuzz check failed: %s\n", file, line, condition);
    std::abort();
}

} // namespace Fuzz

// A promise of the code under test; a broken one ends the run as a crash.
#define FUZZ_CHECK(condition) \
    do { \
        if (!(condition)) ::Fuzz::Fail(__FILE__, __LINE__, #condition); \
    } while (0)
