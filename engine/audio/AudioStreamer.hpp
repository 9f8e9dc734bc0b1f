#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

namespace engine {

// Decoded sound pulled a piece at a time: an Ogg Vorbis file decoded as it plays (AudioClip::OpenStream),
// or a made-up one in tests. Samples are 16-bit, interleaved by channel.
class PcmStream {
public:
    virtual ~PcmStream() = default;
    virtual int channels() const = 0;
    // Writes up to `frames` frames to `out` (room for frames * channels values); returns the frames
    // written, 0 at the end of the stream.
    virtual int Read(int16_t* out, int frames) = 0;
    // Moves the next Read to `frame` from the start; false when the stream cannot get there.
    virtual bool SeekFrame(uint32_t frame) = 0;
};

// The device's side of a streamed voice: buffers it plays one after another, in the order queued.
class StreamQueue {
public:
    virtual ~StreamQueue() = default;
    // Buffers the device has played to their end and that are still in the queue.
    virtual int Processed() = 0;
    // Takes the oldest played buffer out of the queue, so that it can be filled again.
    virtual void UnqueueProcessed() = 0;
    // Queues one more buffer of `frames` frames; false when the device would not take it.
    virtual bool Enqueue(const int16_t* samples, int frames) = 0;
};

// Keeps a small queue of device buffers full from a PcmStream, so that a long clip (music) is decoded a
// few tenths of a second ahead of the device instead of whole when it loads. A looping stream goes from
// its last frame straight on to its first inside the same buffer, so the device hears no seam.
//
// It also knows which stretch of the clip each queued buffer holds, which turns the device's position
// in its queue back into a position in the clip (AudioSource::time()).
class AudioStreamer {
public:
    static constexpr int BUFFERS = 4;
    // 0.37 s at the game's 22050 Hz: four buffers ride out a frame of well over a second.
    static constexpr int FRAMES_PER_BUFFER = 8192;

    // `totalFrames`: the clip's length as its header gives it; the end of the stream itself wins when the
    // two differ.
    AudioStreamer(std::unique_ptr<PcmStream> stream, uint32_t totalFrames, int buffers = BUFFERS,
                  int framesPerBuffer = FRAMES_PER_BUFFER);

    // Starts from `frame` of the clip (an empty queue is assumed) and queues every buffer it can fill.
    // False when nothing could be queued (a stream that cannot seek or holds nothing).
    bool Start(uint32_t frame, StreamQueue& queue);
    // Gives back the buffers the device has played and fills them with what comes next; call it every
    // frame while the voice plays.
    void Refill(StreamQueue& queue);

    void SetLoop(bool loop) { loop_ = loop; }
    bool loop() const { return loop_; }
    // Buffers queued on the device that it has not been seen to finish.
    int queued() const { return static_cast<int>(starts_.size()); }
    // A stream that does not loop has been read to its end: what is queued is all that is left.
    bool exhausted() const { return ended_ && pendingFrames_ == 0; }
    // The clip frame the device is at, `queueOffset` frames into the oldest buffer still queued.
    uint32_t FrameAt(int64_t queueOffset) const;
    uint32_t totalFrames() const { return total_; }

private:
    // Reads the next buffer's worth into pending_ (wrapping to the start when looping); 0 at the end.
    int Decode();
    bool QueuePending(StreamQueue& queue);

    std::unique_ptr<PcmStream> stream_;
    uint32_t total_;
    int buffers_;
    int framesPerBuffer_;
    int channels_;
    bool loop_ = false;
    bool ended_ = false;
    uint32_t readFrame_ = 0;        // the clip frame the next Read starts at
    std::deque<uint32_t> starts_;   // first clip frame of each queued buffer, oldest first
    std::vector<int16_t> pending_;  // a decoded buffer the device has not taken yet
    int pendingFrames_ = 0;
    uint32_t pendingStart_ = 0;
};

}  // namespace engine
