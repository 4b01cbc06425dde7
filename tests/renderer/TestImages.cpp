/*
 * Writes the picture, byte and raw surface files that the renderer tests load, and provides a
 * directory that is removed with its object. Writers throw when a file cannot be created, which
 * ends the test before it loads anything.
 */
#include "TestImages.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "tests/support/StbImageWriter.h"

namespace RendererTest {

TempDirectory::TempDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "renderer-test-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so pattern holds the real name only after this
    // call.
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary directory");
    m_Path = pattern;
}

TempDirectory::~TempDirectory() {
    std::error_code ignored;
    // The error_code overload reports failures without throwing, since an exception leaving a
    // destructor would end the program.
    std::filesystem::remove_all(m_Path, ignored);
}

void WritePng(const std::string& path, const Pixels& pixels) {
    if (!stbi_write_png(path.c_str(), pixels.width, pixels.height, 4, pixels.rgba.data(), pixels.width * 4)) {
        throw std::runtime_error("cannot write " + path);
    }
}

void WriteBmp(const std::string& path, const Pixels& pixels) {
    if (!stbi_write_bmp(path.c_str(), pixels.width, pixels.height, 4, pixels.rgba.data())) {
        throw std::runtime_error("cannot write " + path);
    }
}

void WriteJpg(const std::string& path, const Pixels& pixels) {
    if (!stbi_write_jpg(path.c_str(), pixels.width, pixels.height, 4, pixels.rgba.data(), 100)) {
        throw std::runtime_error("cannot write " + path);
    }
}

void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) throw std::runtime_error("cannot write " + path);
    // An empty vector still leaves a file of length zero.
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

void WriteRawSurface(const std::string& path, std::int32_t width, std::int32_t height,
                     const std::vector<std::uint8_t>& pixels) {
    std::vector<std::uint8_t> bytes;
    auto put = [&](std::int32_t value) {
        std::uint32_t bits = static_cast<std::uint32_t>(value);
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
    };
    put(0);
    put(width);
    put(height);
    // Bytes per row, multiplied unsigned because the tests pass widths that would overflow an int:
    // 0x7FFFFFFF wraps to 0xFFFFFFFC.
    put(static_cast<std::int32_t>(static_cast<std::uint32_t>(width) * 4u));
    bytes.insert(bytes.end(), pixels.begin(), pixels.end());
    WriteBytes(path, bytes);
}

} // namespace RendererTest
