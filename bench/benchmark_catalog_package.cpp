// SHA-256 and raw inflate of a generated 200 MB catalog package: the reader's own code against OpenSSL and zlib
// called directly on the same bytes.
#include "data/catalog_distribution/raw_deflate.h"
#include "data/catalog_distribution/stored_zip_extractor.h"
#include "foundation/checksum/checksum.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <openssl/evp.h>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unistd.h>
#include <zlib.h>

namespace {

// Builds one zip package in a temporary folder, then times hashing, inflating and extracting it.
// The first benchmark to run triggers the build, and the others share the result. The compressed
// entry is also kept in memory, so the inflate cases read no file, while the hash and extract
// cases work on the package on disk. Throughput counts package bytes for hashing and extracting
// but uncompressed bytes for inflating, so the two kinds of figure can't be compared directly.
constexpr std::size_t packageTargetBytes = 200ULL * 1000 * 1000;

// Writes the low byte first, as zip requires whatever the machine's own byte order: 0x0403 becomes
// 03 04.
void putU16(std::string& out, std::uint16_t value)
{
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>(value >> 8);
}

// The low half goes first, so 0x04034b50 becomes the bytes 50 4b 03 04.
void putU32(std::string& out, std::uint32_t value)
{
    putU16(out, static_cast<std::uint16_t>(value & 0xFFFF));
    putU16(out, static_cast<std::uint16_t>(value >> 16));
}

// Appends the 30 fixed bytes of a zip local header and then the name; the caller must append
// exactly the compressed number of data bytes next. The checksum and the last size describe the
// content before compression.
void putLocalHeader(std::string& out, const std::string& name, std::uint16_t method, std::uint32_t crc,
                    std::uint32_t compressed, std::uint32_t uncompressed)
{
    putU32(out, 0x04034b50);
    putU16(out, 20);
    putU16(out, 0);
    putU16(out, method);
    putU32(out, 0);
    putU32(out, crc);
    putU32(out, compressed);
    putU32(out, uncompressed);
    putU16(out, static_cast<std::uint16_t>(name.size()));
    putU16(out, 0);
    out += name;
}

// Database-like pages: runs of repeated row text mixed with random bytes, so deflate roughly halves them.
std::string databaseLikeBytes(std::size_t size)
{
    // A fixed seed gives the same content, and so the same package, on every run.
    std::mt19937_64 random(42);
    std::string bytes;
    bytes.reserve(size);
    const std::string row = "sv1-123|Charizard ex|Stage 2|Fire|330|Burning Darkness|tcgdex|";
    while (bytes.size() < size) {
        bytes += row;
        // Eight 8-byte values add 64 random bytes to each 62-byte row. The random part hardly
        // compresses and the repeated row nearly vanishes, which leaves about half.
        for (int index = 0; index < 8; ++index) {
            const auto value = random();
            bytes.append(reinterpret_cast<const char*>(&value), sizeof(value));
        }
    }
    // The last round usually overshoots, so the surplus is cut to return exactly the size asked
    // for.
    bytes.resize(size);
    return bytes;
}

std::uint32_t crcOf(std::string_view content)
{
    return static_cast<std::uint32_t>(crc32_z(0, reinterpret_cast<const Bytef*>(content.data()), content.size()));
}

std::string rawDeflate(const std::string& content)
{
    z_stream stream{};
    // Negative window bits leave out the zlib header and trailer, as a deflated zip entry needs;
    // zlibInflateOnce must use the same setting.
    deflateInit2(&stream, 1, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // The bound depends on the stream's settings, so it is asked for after initialization. With
    // that much room, a single Z_FINISH call can complete the stream.
    std::string out(deflateBound(&stream, static_cast<uLong>(content.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(content.data()));
    // zlib counts this in 32 bits; the 400,000,000 bytes passed here fit.
    stream.avail_in = static_cast<uInt>(content.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    if (deflate(&stream, Z_FINISH) != Z_STREAM_END) {
        throw std::runtime_error("deflate failed");
    }
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// Owns the folder on disk: destroying any copy deletes the files for all, so callers hold the
// shared instance by reference.
struct Package {
    std::filesystem::path folder;
    std::filesystem::path path;
    std::string compressedEntry;
    std::size_t uncompressedSize = 0;

    ~Package()
    {
        // Passing an error code keeps a failed removal from throwing out of the destructor, which
        // would end the program.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
};

// Built once per run: a manifest and a deflated catalog whose package is about 200 MB on disk.
const Package& package()
{
    static const Package built = [] {
        Package result;
        // The process ID keeps runs that go on at the same time in separate folders.
        result.folder =
            std::filesystem::temp_directory_path() / ("tessavane-bench-package-" + std::to_string(getpid()));
        std::filesystem::create_directories(result.folder);
        result.path = result.folder / "package.zip";
        // Deflate roughly halves these bytes; size the content so the package lands near the target.
        auto content = databaseLikeBytes(packageTargetBytes * 2);
        result.compressedEntry = rawDeflate(content);
        result.uncompressedSize = content.size();
        // The size and checksum must be taken before the content is released below.
        const auto catalogCRC = crcOf(content);
        content.clear();
        // clear alone keeps the capacity; this asks for the 400 MB to be given back before the
        // benchmarks run.
        content.shrink_to_fit();
        const std::string manifest = R"({"schemaVersion":1,"release":"r000001"})";
        std::string archive;
        putLocalHeader(archive, "manifest.json", 0, crcOf(manifest), static_cast<std::uint32_t>(manifest.size()),
                       static_cast<std::uint32_t>(manifest.size()));
        archive += manifest;
        putLocalHeader(archive, "catalog.sqlite", 8, catalogCRC,
                       static_cast<std::uint32_t>(result.compressedEntry.size()),
                       static_cast<std::uint32_t>(result.uncompressedSize));
        // The temporary stream closes at the end of this statement, so the header bytes are in the
        // file before the next one appends to it. Writing the entry separately avoids copying it
        // into archive.
        std::ofstream(result.path, std::ios::binary)
            .write(archive.data(), static_cast<std::streamsize>(archive.size()));
        std::ofstream(result.path, std::ios::binary | std::ios::app)
            .write(result.compressedEntry.data(), static_cast<std::streamsize>(result.compressedEntry.size()));
        return result;
    }();
    return built;
}

std::string opensslFileSHA256(const std::filesystem::path& path)
{
    std::ifstream stream(path, std::ios::binary);
    std::string chunk(256 * 1024, '\0');
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    EVP_DigestInit_ex(context, EVP_sha256(), nullptr);
    // The last read usually comes up short and fails, yet gcount still reports its bytes: 600 KiB
    // arrives as 256, 256 and 88. The loop ends when a read delivers nothing.
    while (stream.read(chunk.data(), static_cast<std::streamsize>(chunk.size())) || stream.gcount() > 0) {
        EVP_DigestUpdate(context, chunk.data(), static_cast<std::size_t>(stream.gcount()));
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(context, digest, &length);
    EVP_MD_CTX_free(context);
    // Returns the 32 raw digest bytes, not hexadecimal text.
    return std::string(reinterpret_cast<char*>(digest), length);
}

std::string zlibInflateOnce(const std::string& compressed, std::size_t expected)
{
    // The output is allocated and zero-filled on every call, so that cost is part of the measured
    // time.
    std::string out(expected, '\0');
    z_stream stream{};
    inflateInit2(&stream, -MAX_WBITS);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
    stream.avail_in = static_cast<uInt>(compressed.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    // Everything must fit in one call; if expected is smaller than the real content, the stream
    // doesn't reach its end and this throws.
    if (inflate(&stream, Z_FINISH) != Z_STREAM_END) {
        throw std::runtime_error("inflate failed");
    }
    inflateEnd(&stream);
    return out;
}

void setBytes(benchmark::State& state, std::size_t bytes)
{
    // Called after the loop, when the iteration count is final: 10 iterations over 200 MB report 2
    // GB.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes));
}

void packageSHA256(benchmark::State& state)
{
    // Fetched before the loop so that building the package isn't timed.
    const auto& built = package();
    for (auto _ : state) {
        benchmark::DoNotOptimize(tessavane::Checksum::sha256File(built.path));
    }
    setBytes(state, std::filesystem::file_size(built.path));
}
// Wall-clock time makes the throughput include waiting for the file, which CPU time would leave
// out.
BENCHMARK(packageSHA256)->Unit(benchmark::kMillisecond)->UseRealTime();

void packageSHA256RawOpenSSL(benchmark::State& state)
{
    const auto& built = package();
    for (auto _ : state) {
        benchmark::DoNotOptimize(opensslFileSHA256(built.path));
    }
    setBytes(state, std::filesystem::file_size(built.path));
}
BENCHMARK(packageSHA256RawOpenSSL)->Unit(benchmark::kMillisecond)->UseRealTime();

void catalogRawInflate(benchmark::State& state)
{
    const auto& built = package();
    for (auto _ : state) {
        // Each piece is only touched and then dropped, so unlike the one-shot case nothing here
        // gathers the whole output.
        benchmark::DoNotOptimize(
            tessavane::RawDeflate::inflate(built.compressedEntry, built.uncompressedSize,
                                           [](std::string_view piece) { benchmark::DoNotOptimize(piece.data()); }));
    }
    setBytes(state, built.uncompressedSize);
}
BENCHMARK(catalogRawInflate)->Unit(benchmark::kMillisecond)->UseRealTime();

void catalogRawInflateZlibOneShot(benchmark::State& state)
{
    const auto& built = package();
    for (auto _ : state) {
        benchmark::DoNotOptimize(zlibInflateOnce(built.compressedEntry, built.uncompressedSize));
    }
    setBytes(state, built.uncompressedSize);
}
BENCHMARK(catalogRawInflateZlibOneShot)->Unit(benchmark::kMillisecond)->UseRealTime();

// The whole reader: the archive read into memory, the entry inflated and written durably beside the package.
void packageChecksumAndExtract(benchmark::State& state)
{
    const auto& built = package();
    // Lies inside the package's folder, so it is removed together with it at exit. Every iteration
    // extracts into this same place.
    const auto destination = built.folder / "out";
    std::filesystem::create_directories(destination);
    for (auto _ : state) {
        benchmark::DoNotOptimize(tessavane::Checksum::sha256File(built.path));
        benchmark::DoNotOptimize(tessavane::StoredZipExtractor::extract(built.path, destination));
    }
    // The package size is counted once per iteration, although the file is both hashed and
    // extracted.
    setBytes(state, std::filesystem::file_size(built.path));
}
BENCHMARK(packageChecksumAndExtract)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
