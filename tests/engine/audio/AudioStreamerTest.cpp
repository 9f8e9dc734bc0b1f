// The streamer's bookkeeping on a made-up stream and device queue: what it decodes ahead, how it
// refills played buffers, loops without a seam, ends, and maps the device's place back into the clip.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioStreamer.hpp"

namespace {

using engine::AudioStreamer;

// Frame f of the clip holds the value f (mono), so any gap, repeat or shift shows in what was queued.
class RampStream final : public engine::PcmStream {
public:
    explicit RampStream(uint32_t frames, int* readCount = nullptr) : frames_(frames), readCount_(readCount) {}
    int channels() const override { return 1; }
    int Read(int16_t* out, int frames) override {
        // Short reads, as a real decoder gives (one Vorbis packet at a time).
        const int n = std::min<int>({frames, 700, static_cast<int>(frames_ - at_)});
        for (int i = 0; i < n; ++i) out[i] = static_cast<int16_t>(at_ + static_cast<uint32_t>(i));
        at_ += static_cast<uint32_t>(n);
        if (readCount_ != nullptr) *readCount_ += n;
        return n;
    }
    bool SeekFrame(uint32_t frame) override {
        if (frame > frames_) return false;
        at_ = frame;
        return true;
    }

private:
    uint32_t frames_;
    uint32_t at_ = 0;
    int* readCount_;
};

// A device queue: keeps what it was given in order, finishes buffers when told, refuses when told.
class FakeQueue final : public engine::StreamQueue {
public:
    int Processed() override { return processed; }
    void UnqueueProcessed() override {
        ASSERT_GT(processed, 0);
        ASSERT_FALSE(queue.empty());
        queue.erase(queue.begin());
        --processed;
    }
    bool Enqueue(const int16_t* samples, int frames) override {
        if (refuseNext > 0) {
            --refuseNext;
            return false;
        }
        queue.emplace_back(samples, samples + frames);
        heard.insert(heard.end(), samples, samples + frames);
        return true;
    }
    // The device plays `n` more of its queued buffers to their end.
    void Play(int n) { processed = std::min<int>(processed + n, static_cast<int>(queue.size())); }

    std::vector<std::vector<int16_t>> queue;
    std::vector<int16_t> heard;  // everything ever queued, in order
    int processed = 0;
    int refuseNext = 0;
};

constexpr int BUFFERS = 3;
constexpr int FRAMES = 1000;

// Plays the stream until `frames` frames have been queued or it has nothing more; returns false when
// the streamer stopped feeding a device that still wanted sound.
void PlayThrough(AudioStreamer& s, FakeQueue& q, size_t frames) {
    for (int guard = 0; q.heard.size() < frames && guard < 10000; ++guard) {
        q.Play(1);
        s.Refill(q);
        if (q.queue.empty()) return;
    }
}

TEST(AudioStreamer, DecodesOnlyAFewBuffersAheadNotTheWholeClip) {
    int read = 0;
    FakeQueue q;
    AudioStreamer s(std::make_unique<RampStream>(100000, &read), 100000, BUFFERS, FRAMES);
    ASSERT_TRUE(s.Start(0, q));
    EXPECT_EQ(s.queued(), BUFFERS);
    EXPECT_EQ(read, BUFFERS * FRAMES);
    // Nothing played: a refill decodes nothing more.
    s.Refill(q);
    EXPECT_EQ(read, BUFFERS * FRAMES);
    // Two played: exactly two are refilled, in place of the ones given back.
    q.Play(2);
    s.Refill(q);
    EXPECT_EQ(s.queued(), BUFFERS);
    EXPECT_EQ(q.queue.size(), static_cast<size_t>(BUFFERS));
    EXPECT_EQ(read, (BUFFERS + 2) * FRAMES);
}

// What the device hears over a long run, by clip length, start and looping: the clip from `start` on,
// frame after frame, wrapping straight to frame 0 when it loops and stopping at its end when not.
TEST(AudioStreamer, TheDeviceHearsTheClipInOrderAndLoopsWithoutASeam) {
    struct Case {
        const char* name;
        uint32_t clipFrames;
        uint32_t declaredFrames;  // what the header said
        uint32_t start;
        bool loop;
    };
    const Case cases[] = {
        {"loop, clip not a whole number of buffers", 2500, 2500, 0, true},
        {"loop, clip exactly two buffers", 2000, 2000, 0, true},
        {"loop, clip shorter than one buffer", 300, 300, 0, true},
        {"loop from the middle", 2500, 2500, 1700, true},
        {"loop, header claims more than the stream holds", 2500, 4000, 0, true},
        {"loop, header claims less", 2500, 1200, 0, true},
        {"once", 2500, 2500, 0, false},
        {"once from the middle", 2500, 2500, 2100, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeQueue q;
        AudioStreamer s(std::make_unique<RampStream>(c.clipFrames), c.declaredFrames, BUFFERS, FRAMES);
        s.SetLoop(c.loop);
        ASSERT_TRUE(s.Start(c.start, q));
        const size_t want = c.loop ? 4 * c.clipFrames + 3 * FRAMES : c.clipFrames - c.start;
        PlayThrough(s, q, want);
        ASSERT_GE(q.heard.size(), want);
        if (!c.loop) {
            EXPECT_EQ(q.heard.size(), want) << "a clip played once goes on past its end";
            EXPECT_TRUE(s.exhausted());
        }
        for (size_t i = 0; i < want; ++i) {
            const int expected = static_cast<int>((c.start + i) % c.clipFrames);
            if (q.heard[i] != expected) {
                ADD_FAILURE() << "frame " << i << " of the run is clip frame " << q.heard[i] << ", not " << expected;
                break;
            }
        }
        // Every buffer but the last of a clip played once is full: the loop's wrap sits inside a buffer.
        if (c.loop) {
            for (const auto& b : q.queue) EXPECT_EQ(b.size(), static_cast<size_t>(FRAMES));
        }
    }
}

TEST(AudioStreamer, AClipPlayedOnceEndsWhenTheDeviceHasPlayedItsLastBuffer) {
    FakeQueue q;
    AudioStreamer s(std::make_unique<RampStream>(2500), 2500, BUFFERS, FRAMES);
    ASSERT_TRUE(s.Start(0, q));
    EXPECT_TRUE(s.exhausted()) << "2500 frames fit three buffers of 1000";
    EXPECT_EQ(s.queued(), 3);
    q.Play(2);
    s.Refill(q);
    EXPECT_EQ(s.queued(), 1);
    q.Play(1);
    s.Refill(q);
    EXPECT_EQ(s.queued(), 0);
    EXPECT_EQ(s.FrameAt(0), 2500u);
}

TEST(AudioStreamer, TheDevicesPlaceInItsQueueIsAPlaceInTheClip) {
    FakeQueue q;
    AudioStreamer s(std::make_unique<RampStream>(2500), 2500, BUFFERS, FRAMES);
    s.SetLoop(true);
    ASSERT_TRUE(s.Start(1200, q));
    EXPECT_EQ(s.FrameAt(0), 1200u);
    EXPECT_EQ(s.FrameAt(250), 1450u);
    EXPECT_EQ(s.FrameAt(1500), 200u) << "past the clip's end the place wraps to its start";
    // Two buffers played and given back: the oldest queued one now starts 2000 frames on, at 700.
    q.Play(2);
    s.Refill(q);
    EXPECT_EQ(s.FrameAt(0), 700u);
    EXPECT_EQ(s.FrameAt(2000), 200u);
}

TEST(AudioStreamer, ABufferTheDeviceRefusedIsOfferedAgainWithNothingLost) {
    FakeQueue q;
    AudioStreamer s(std::make_unique<RampStream>(50000), 50000, BUFFERS, FRAMES);
    ASSERT_TRUE(s.Start(0, q));
    q.Play(2);
    q.refuseNext = 1;
    s.Refill(q);
    EXPECT_EQ(s.queued(), 1) << "a refused buffer stops this refill";
    s.Refill(q);
    EXPECT_EQ(s.queued(), BUFFERS);
    for (size_t i = 0; i < q.heard.size(); ++i) ASSERT_EQ(q.heard[i], static_cast<int16_t>(i)) << "at frame " << i;
}

TEST(AudioStreamer, AStreamThatHoldsNothingOrCannotSeekQueuesNothing) {
    FakeQueue q;
    AudioStreamer empty(std::make_unique<RampStream>(0), 0, BUFFERS, FRAMES);
    empty.SetLoop(true);
    EXPECT_FALSE(empty.Start(0, q)) << "an empty looping stream must not spin";
    AudioStreamer none(nullptr, 1000, BUFFERS, FRAMES);
    EXPECT_FALSE(none.Start(0, q));
    EXPECT_TRUE(q.heard.empty());
}

}  // namespace
