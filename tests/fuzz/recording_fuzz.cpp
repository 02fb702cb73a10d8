// The recording reader on any bytes, walked as a replay walks it (the unlock flags, then clock and key
// samples as they come): it never reads past the data, stops for good at the end or at the first bad
// event, and what it read, written again by the recording writer, reads back the same.
#include <string>
#include <vector>

#include "core/replay.h"
#include "tests/fuzz/fuzz_support.h"

namespace {
struct Event {
    char kind;
    uint32_t value;
    bool operator==(const Event& o) const { return kind == o.kind && value == o.value; }
};

// Every event the reader gives, in order, until it gives none.
std::vector<Event> ReadAll(RECORDINGREADER& r, const uint8_t* data, size_t size)
{
    std::vector<Event> events;
    std::string error;
    size_t last = r.Offset();
    for (;;) {
        PK_FUZZ_CHECK(r.Offset() <= size && r.Offset() >= last);
        last = r.Offset();
        const char kind = r.Offset() < size ? char(data[r.Offset()]) : 'C';
        bool ok;
        if (kind == 'C') {
            uint32_t clock;
            ok = r.NextClock(clock, error);
            if (ok)
                events.push_back({'C', clock});
        } else if (kind == 'K') {
            uint16_t keys;
            ok = r.NextKeys(keys, error);
            if (ok)
                events.push_back({'K', keys});
            PK_FUZZ_CHECK(!ok || keys < (1u << kRecordedKeys));
        } else {
            uint8_t flags;
            ok = r.NextUnlocks(flags, error);
            if (ok)
                events.push_back({'U', flags});
            PK_FUZZ_CHECK(!ok || flags <= 3);
        }
        if (!ok)
            break;
        PK_FUZZ_CHECK(r.Offset() > last);
    }
    // Once stopped it stays stopped.
    uint32_t clock;
    uint16_t keys;
    uint8_t flags;
    PK_FUZZ_CHECK(!r.NextClock(clock, error) && !r.NextKeys(keys, error) && !r.NextUnlocks(flags, error));
    PK_FUZZ_CHECK(r.Offset() == size);
    return events;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    RECORDINGREADER reader;
    std::string error;
    if (!reader.Open(data, size, error)) {
        PK_FUZZ_CHECK(!error.empty());
        return 0;
    }
    const std::vector<Event> events = ReadAll(reader, data, size);

    const char* path = pkfuzz::AsFile("again", nullptr, 0);
    RECORDINGWRITER writer;
    PK_FUZZ_CHECK(writer.Open(path, reader.Seed()));
    for (const Event& e : events) {
        if (e.kind == 'C')
            writer.Clock(e.value);
        else if (e.kind == 'K')
            writer.Keys(uint16_t(e.value));
        else
            writer.Unlocks(uint8_t(e.value));
    }
    writer.Close();
    FILE* f = std::fopen(path, "rb");
    PK_FUZZ_CHECK(f != nullptr);
    std::vector<uint8_t> again(size_t(64) + size * 2);
    const size_t n = std::fread(again.data(), 1, again.size(), f);
    std::fclose(f);
    RECORDINGREADER back;
    PK_FUZZ_CHECK(back.Open(again.data(), n, error) && back.Seed() == reader.Seed());
    PK_FUZZ_CHECK(ReadAll(back, again.data(), n) == events);
    return 0;
}
