#include "engine/audio/AudioStreamer.hpp"

#include <algorithm>
#include <utility>

namespace engine {

AudioStreamer::AudioStreamer(std::unique_ptr<PcmStream> stream, uint32_t totalFrames, int buffers, int framesPerBuffer)
    : stream_(std::move(stream)),
      total_(totalFrames),
      buffers_(std::max(buffers, 1)),
      framesPerBuffer_(std::max(framesPerBuffer, 1)),
      channels_(stream_ ? std::max(stream_->channels(), 1) : 1) {
    pending_.resize(static_cast<size_t>(framesPerBuffer_) * static_cast<size_t>(channels_));
}

bool AudioStreamer::Start(uint32_t frame, StreamQueue& queue) {
    starts_.clear();
    ended_ = false;
    pendingFrames_ = 0;
    if (!stream_) return false;
    if (total_ > 0) frame = loop_ ? frame % total_ : std::min(frame, total_);
    if (!stream_->SeekFrame(frame)) return false;
    readFrame_ = frame;
    Refill(queue);
    return !starts_.empty();
}

int AudioStreamer::Decode() {
    pendingStart_ = readFrame_;
    int filled = 0;
    // One wrap back to the start per pass at most: a stream that reads nothing even from its start
    // ends instead of spinning.
    bool wrapped = false;
    while (filled < framesPerBuffer_) {
        const int got = stream_->Read(pending_.data() + static_cast<size_t>(filled) * static_cast<size_t>(channels_),
                                      framesPerBuffer_ - filled);
        if (got > 0) {
            filled += got;
            readFrame_ += static_cast<uint32_t>(got);
            wrapped = false;
            continue;
        }
        // The end of the stream is the clip's true length, whatever its header said.
        if (readFrame_ > 0) total_ = readFrame_;
        if (!loop_ || wrapped || total_ == 0 || !stream_->SeekFrame(0)) {
            ended_ = true;
            break;
        }
        wrapped = true;
        readFrame_ = 0;
    }
    pendingFrames_ = filled;
    return filled;
}

bool AudioStreamer::QueuePending(StreamQueue& queue) {
    if (!queue.Enqueue(pending_.data(), pendingFrames_)) return false;  // kept for the next Refill
    starts_.push_back(pendingStart_);
    pendingFrames_ = 0;
    return true;
}

void AudioStreamer::Refill(StreamQueue& queue) {
    for (int done = queue.Processed(); done > 0 && !starts_.empty(); --done) {
        queue.UnqueueProcessed();
        starts_.pop_front();
    }
    if (!stream_) return;
    // A stream switched back to looping after it ended goes on from its start.
    if (ended_ && loop_ && pendingFrames_ == 0 && total_ > 0 && stream_->SeekFrame(0)) {
        ended_ = false;
        readFrame_ = 0;
    }
    while (queued() < buffers_) {
        if (pendingFrames_ == 0 && (ended_ || Decode() == 0)) return;
        if (!QueuePending(queue)) return;
    }
}

uint32_t AudioStreamer::FrameAt(int64_t queueOffset) const {
    if (starts_.empty()) return ended_ ? total_ : readFrame_;
    const int64_t at = static_cast<int64_t>(starts_.front()) + std::max<int64_t>(queueOffset, 0);
    if (total_ == 0) return static_cast<uint32_t>(at);
    if (loop_) return static_cast<uint32_t>(at % total_);
    return static_cast<uint32_t>(std::min<int64_t>(at, total_));
}

}  // namespace engine
