// FlipScreen's copy of the back buffer: Allegro's blit of one 640x480 32-bit memory bitmap to another,
// beside a plain memcpy of the same 640x480x4 bytes.
#include <allegro.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

void StartAllegro()
{
    static bool started = false;
    if (!started) {
        install_allegro(SYSTEM_NONE, &errno, atexit);
        set_color_depth(32);
        started = true;
    }
}

void BlitBackBuffer(benchmark::State& state)
{
    StartAllegro();
    BITMAP* from = create_bitmap_ex(32, 640, 480);
    BITMAP* to = create_bitmap_ex(32, 640, 480);
    clear_to_color(from, makecol(12, 34, 56));
    for (auto _ : state) {
        blit(from, to, 0, 0, 0, 0, 640, 480);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * 640 * 480 * 4);
    destroy_bitmap(to);
    destroy_bitmap(from);
}

void MemcpyFrame(benchmark::State& state)
{
    std::vector<unsigned char> from(640 * 480 * 4, 0x5a), to(640 * 480 * 4);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * 640 * 480 * 4);
}

BENCHMARK(BlitBackBuffer)->Unit(benchmark::kMicrosecond);
BENCHMARK(MemcpyFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
