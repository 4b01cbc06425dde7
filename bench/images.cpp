// Cost per pixel of the CPU side of image loading. A surface is made from a decoded
// image with its transparent pixels recoloured; the peer is the same work done by
// asking AverageOpaqueNeighbours at each transparent pixel. Run-length BMPs are decoded
// by the engine itself.
#include "platform/ImageDecoding.h"
#include "renderer/ImageDecoder.h"
#include "renderer/Surface.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

// A square picture, transparent but for an opaque pixel in every 3 x 3 block, so that
// every transparent pixel has an opaque neighbour to average.
Renderer::Bitmap SparseBitmap(int side) {
    Renderer::Bitmap bitmap;
    bitmap.width = side;
    bitmap.height = side;
    bitmap.pixels.assign(static_cast<std::size_t>(side) * side * 4, 0);
    for (int y = 1; y < side; y += 3)
        for (int x = 1; x < side; x += 3) {
            std::uint8_t* p = bitmap.pixels.data() + (static_cast<std::size_t>(y) * side + x) * 4;
            p[0] = static_cast<std::uint8_t>(x);
            p[1] = static_cast<std::uint8_t>(y);
            p[2] = 200;
            p[3] = 255;
        }
    return bitmap;
}

void BM_SurfaceFromMostlyTransparentImage(benchmark::State& state) {
    const Renderer::Bitmap bitmap = SparseBitmap(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(Renderer::CopyBitmapToSurface(bitmap));
    state.SetItemsProcessed(state.iterations() * bitmap.width * bitmap.height);
}
BENCHMARK(BM_SurfaceFromMostlyTransparentImage)->Arg(256)->Arg(1024)->Arg(4096)->Unit(benchmark::kMillisecond);

// A picture with no opaque pixel at all, as a file whose pixels are missing decodes.
void BM_SurfaceFromWhollyTransparentImage(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    Renderer::Bitmap bitmap;
    bitmap.width = side;
    bitmap.height = side;
    bitmap.pixels.assign(static_cast<std::size_t>(side) * side * 4, 0);
    for (auto _ : state) benchmark::DoNotOptimize(Renderer::CopyBitmapToSurface(bitmap));
    state.SetItemsProcessed(state.iterations() * side * side);
}
BENCHMARK(BM_SurfaceFromWhollyTransparentImage)->Arg(1024)->Arg(4096)->Unit(benchmark::kMillisecond);

// The peer: flip the rows and ask for the mean at each transparent pixel.
void BM_PerPixelNeighbourMean(benchmark::State& state) {
    const Renderer::Bitmap bitmap = SparseBitmap(static_cast<int>(state.range(0)));
    const int side = bitmap.width;
    for (auto _ : state) {
        std::vector<std::uint8_t> out(bitmap.pixels.size());  // a new surface each time, as the engine makes
        std::uint8_t* target = out.data();
        for (int y = side - 1; y >= 0; --y)
            for (int x = 0; x < side; ++x, target += 4) {
                const std::uint8_t* p = bitmap.pixels.data() + (static_cast<std::size_t>(y) * side + x) * 4;
                if (p[3] == 0) {
                    Renderer::AverageOpaqueNeighbours(bitmap.pixels.data(), side, side, side * 4, x, y, target);
                } else {
                    target[0] = p[0];
                    target[1] = p[1];
                    target[2] = p[2];
                    target[3] = p[3];
                }
            }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * side * side);
}
BENCHMARK(BM_PerPixelNeighbourMean)->Arg(256)->Arg(1024)->Arg(4096)->Unit(benchmark::kMillisecond);

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// An 8-bit run-length BMP: each row runs of 255 and a short absolute stretch, then the
// end-of-line escape.
std::vector<std::uint8_t> RunLengthBmp(int side) {
    std::vector<std::uint8_t> stream;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x + 255 <= side; x += 255) stream.insert(stream.end(), {255, static_cast<std::uint8_t>(y)});
        stream.insert(stream.end(), {0, 4, 1, 2, 3, 4, 0, 0});
    }
    stream.insert(stream.end(), {0, 1});
    std::vector<std::uint8_t> file = {'B', 'M'};
    const std::uint32_t offset = 14 + 40 + 256 * 4;
    PutU32(file, offset + static_cast<std::uint32_t>(stream.size()));
    PutU32(file, 0);
    PutU32(file, offset);
    PutU32(file, 40);
    PutU32(file, static_cast<std::uint32_t>(side));
    PutU32(file, static_cast<std::uint32_t>(side));
    file.insert(file.end(), {1, 0, 8, 0});
    PutU32(file, 1);  // RLE8
    for (int i = 0; i < 5; ++i) PutU32(file, 0);
    for (int i = 0; i < 256; ++i) file.insert(file.end(), {static_cast<std::uint8_t>(i), 0, static_cast<std::uint8_t>(255 - i), 0});
    file.insert(file.end(), stream.begin(), stream.end());
    return file;
}

void BM_DecodeRunLengthBmp(benchmark::State& state) {
    const std::vector<std::uint8_t> file = RunLengthBmp(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        Renderer::Bitmap image;
        if (!Renderer::DecodeImage(file.data(), file.size(), image)) {
            state.SkipWithError("the file does not decode");
            return;
        }
        benchmark::DoNotOptimize(image.pixels.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(0));
}
BENCHMARK(BM_DecodeRunLengthBmp)->Arg(256)->Arg(1024)->Arg(4096)->Unit(benchmark::kMillisecond);

} // namespace
