/*
 * Turns a clip's interleaved samples into a complete Ogg Vorbis stream in memory and saves it to
 * disk. WriteOgg calls EncodeOgg, which feeds samples to libvorbis in chunks, packs the resulting
 * packets into Ogg pages and appends each page to one byte vector. An empty vector is the failure
 * signal between the two. Without libvorbis, a stub EncodeOgg takes the same failure path, so
 * WriteOgg needs no conditional code.
 */
#include "tools/sound/Ogg.hpp"

#include <algorithm>
#include <fstream>
#include <system_error>

#ifdef STOMPOLIS_HAVE_VORBISENC
#include <vorbis/vorbisenc.h>
#endif

namespace sound {

namespace {

// Quality 0.3 (about 64 kbit/s for stereo at 44.1 kHz, far less for our mono 22 kHz effects): the
// synthesised sounds lose nothing a player hears.
constexpr float QUALITY = 0.3f;

uint32_t SerialOf(const std::string& name) {
    uint32_t h = 2166136261u;  // FNV-1a: a stable number per clip name
    for (unsigned char c : name) h = (h ^ c) * 16777619u;
    return h;
}

}  // namespace

#ifdef STOMPOLIS_HAVE_VORBISENC

bool HaveOggEncoder() { return true; }

std::vector<uint8_t> EncodeOgg(const Sound& s, const std::string& name, std::string& error) {
    std::vector<uint8_t> out;
    if (s.channels < 1 || s.channels > 2 || s.samples.empty()) {
        error = "only mono or stereo clips with samples can be encoded";
        return out;
    }
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, s.channels, SAMPLE_RATE, QUALITY) != 0) {
        vorbis_info_clear(&info);
        error = "the Vorbis encoder refused the clip's format";
        return out;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_comment_add_tag(&comment, "TITLE", name.c_str());
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    // The mask clears the top bit, so the unsigned hash becomes a non-negative int.
    ogg_stream_init(&stream, static_cast<int>(SerialOf(name) & 0x7fffffff));

    ogg_page page;
    ogg_packet packet;
    // The page only points into buffers owned by the stream, so its bytes must be copied out
    // before the next page is requested.
    auto append = [&] {
        out.insert(out.end(), page.header, page.header + page.header_len);
        out.insert(out.end(), page.body, page.body + page.body_len);
    };
    {
        // Flushing after the three headers, rather than waiting for a full page, makes the audio
        // start on a fresh page, as Vorbis in Ogg requires.
        ogg_packet header, headerComment, headerCode;
        vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
        ogg_stream_packetin(&stream, &header);
        ogg_stream_packetin(&stream, &headerComment);
        ogg_stream_packetin(&stream, &headerCode);
        while (ogg_stream_flush(&stream, &page) != 0) append();
    }
    const size_t frames = s.frames();
    const size_t CHUNK = 4096;
    bool done = false;
    for (size_t at = 0; !done;) {
        // For 10000 frames the passes take 4096, 4096, 1808 and then 0; that last empty pass tells
        // the encoder the input has ended.
        const size_t n = std::min(CHUNK, frames - at);
        if (n == 0) {
            vorbis_analysis_wrote(&dsp, 0);  // end of stream
        } else {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
            // Splits interleaved samples into one array per channel: in stereo, frame 5 of channel
            // 1 is sample 11.
            for (size_t i = 0; i < n; ++i)
                for (int c = 0; c < s.channels; ++c)
                    buffer[c][i] =
                        std::clamp(static_cast<float>(
                                       s.samples[(at + i) * static_cast<size_t>(s.channels) + static_cast<size_t>(c)]),
                                   -1.0f, 1.0f);
            vorbis_analysis_wrote(&dsp, static_cast<int>(n));
            at += n;
        }
        // The encoder buffers input for look-ahead, so one chunk may yield no block or several.
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) {
                    append();
                    if (ogg_page_eos(&page) != 0) done = true;
                }
            }
        }
        // If no page carried the end-of-stream mark, this writes out what remains and ends the
        // loop, which would otherwise repeat with n at 0.
        if (n == 0 && !done) {
            while (ogg_stream_flush(&stream, &page) != 0) append();
            done = true;
        }
    }
    // The info goes last because the dsp state refers to it.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

#else

bool HaveOggEncoder() { return false; }

std::vector<uint8_t> EncodeOgg(const Sound&, const std::string&, std::string& error) {
    error = "this make_sounds was built without libvorbis (install libvorbis-dev and reconfigure)";
    return {};
}

#endif

bool WriteOgg(const std::filesystem::path& file, const Sound& s, std::string& error) {
    std::string why;
    // Encoding comes before the file is opened, so a failed encode leaves an existing file
    // untouched. The stem gives title and serial, so neither depends on the folder.
    const std::vector<uint8_t> bytes = EncodeOgg(s, file.stem().string(), why);
    if (bytes.empty()) {
        error = file.string() + ": " + why;
        return false;
    }
    std::error_code ec;
    if (!file.parent_path().empty()) std::filesystem::create_directories(file.parent_path(), ec);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        error = file.string() + ": cannot write the file";
        return false;
    }
    return true;
}

}  // namespace sound
