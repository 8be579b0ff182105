// The layout of a Compiled HTML Help file, checked the way chmlib will walk it.
#include "framework/chm_layout.h"

#include "runtime/ascii_case.h"

#include <cstring>
#include <optional>
#include <unordered_set>

namespace framework::chmlayout {

namespace {

constexpr std::size_t kItsfV3Length = 0x60; // chmlib always reads this much
constexpr std::size_t kItspLength = 0x54;
constexpr std::size_t kPmglHeader = 0x14;
constexpr std::size_t kPmgiHeader = 0x08;
constexpr std::size_t kMaxPath = 512; // chmlib's path buffers
constexpr std::uint32_t kMinBlock = 0x100;
constexpr std::uint32_t kMaxBlock = 0x10000;
constexpr std::uint64_t kLzxFrame = 0x8000;
constexpr std::uint64_t kLzxSlack = 6144; // chmlib's room for one compressed frame over a frame
constexpr std::uint64_t kMaxControlData = 0x40;
constexpr std::uint64_t kResetTableLength = 0x28;
constexpr std::uint64_t kMaxResetBlocks = 4096;

constexpr const char* kResetTable =
    "::DataSpace/Storage/MSCompressed/Transform/{7FC28940-9D31-11D0-9B27-00A0C91E9C7C}/InstanceData/ResetTable";
constexpr const char* kContent = "::DataSpace/Storage/MSCompressed/Content";
constexpr const char* kControlData = "::DataSpace/Storage/MSCompressed/ControlData";

const char* const kDamaged = "la sua struttura interna è danneggiata";

struct Bytes {
    const unsigned char* data;
    std::size_t size;

    // The test is written as a subtraction after at <= size, so at + n cannot overflow: with size
    // 100, at 90 and n 20, 20 > 10 fails.
    bool has(std::uint64_t at, std::uint64_t n) const { return at <= size && n <= size - at; }
    std::uint32_t u32(std::size_t at) const
    {
        std::uint32_t v = 0;
        // The value is little-endian: bytes 0x34 0x12 0x00 0x00 read as 0x1234.
        for (int i = 3; i >= 0; --i)
            v = (v << 8) | data[at + static_cast<std::size_t>(i)];
        return v;
    }
    std::uint64_t u64(std::size_t at) const { return u32(at) | (std::uint64_t{u32(at + 4)} << 32); }
    // is compares four bytes with no bound check of its own, so callers must have checked the
    // range first.
    bool is(std::size_t at, const char* marker) const { return std::memcmp(data + at, marker, 4) == 0; }
};

// A chunk's variable-length number: seven bits a byte, high bit set on all bytes but the last.
std::optional<std::uint64_t> encint(const Bytes& b, std::size_t& at, std::size_t end)
{
    std::uint64_t value = 0;
    // At most nine bytes, or 63 bits, are taken, and a number that runs past end gives nothing.
    // For example, bytes 0x81 0x00 give 128.
    for (int n = 0; n < 9 && at < end; ++n) {
        const unsigned char c = b.data[at++];
        value = (value << 7) | (c & 0x7F);
        if (c < 0x80)
            return value;
    }
    return std::nullopt;
}

struct Directory {
    std::uint64_t chunks = 0; // at chunkBase, chunkLength each
    std::uint64_t chunkBase = 0;
    std::uint32_t chunkLength = 0;
    std::int32_t root = -1;
    std::int32_t head = -1;
    std::uint64_t dataOffset = 0;
};

std::string readHeaders(const Bytes& b, Directory& dir)
{
    // A version 3 header is 0x60 bytes, so a shorter file is refused before any field is read.
    if (b.size < kItsfV3Length || !b.is(0, "ITSF"))
        return "non è un file di guida HTML compilata";
    const std::uint32_t version = b.u32(4);
    if (version != 2 && version != 3)
        return "la versione del formato non è supportata";
    const std::uint64_t dirOffset = b.u64(0x48);
    const std::uint64_t dirLength = b.u64(0x50);
    if (!b.has(dirOffset, dirLength) || dirLength < kItspLength)
        return "è troncato";
    // Version 3 stores the content offset at 0x58, while in version 2 the content begins right
    // after the directory.
    dir.dataOffset = version == 3 ? b.u64(0x58) : dirOffset + dirLength;
    if (dir.dataOffset > b.size)
        return "è troncato";
    if (!b.is(dirOffset, "ITSP") || b.u32(dirOffset + 4) != 1 || b.u32(dirOffset + 8) != kItspLength)
        return kDamaged;
    dir.chunkLength = b.u32(dirOffset + 0x10);
    if (dir.chunkLength < kMinBlock || dir.chunkLength > kMaxBlock)
        return kDamaged;
    dir.chunkBase = dirOffset + kItspLength;
    // The division drops a trailing partial chunk: a directory of 0x54 + 3×0x1000 + 10 bytes with
    // 0x1000-byte chunks gives 3 chunks.
    dir.chunks = (dirLength - kItspLength) / dir.chunkLength;
    // A root of -1 means there is no index chunk, whereas head must always name a real chunk.
    dir.root = static_cast<std::int32_t>(b.u32(dirOffset + 0x1C));
    dir.head = static_cast<std::int32_t>(b.u32(dirOffset + 0x20));
    const auto inRange = [&](std::int32_t c) { return c >= 0 && static_cast<std::uint64_t>(c) < dir.chunks; };
    if (!inRange(dir.head) || (dir.root != -1 && !inRange(dir.root)))
        return kDamaged;
    return {};
}

// Every chunk is read in full: chmlib may land on any of them.
std::string readChunks(const Bytes& b, const Directory& dir, Result& out)
{
    std::unordered_set<std::string> names;
    for (std::uint64_t i = 0; i < dir.chunks; ++i) {
        const std::size_t base = dir.chunkBase + i * dir.chunkLength;
        const bool listing = b.is(base, "PMGL");
        if (!listing && !b.is(base, "PMGI"))
            return kDamaged;
        const std::size_t header = listing ? kPmglHeader : kPmgiHeader;
        const std::uint32_t freeSpace = b.u32(base + 4);
        // freeSpace is the chunk's unused tail. It must leave room for the header, so end never
        // falls before the first entry.
        if (freeSpace > dir.chunkLength - header)
            return kDamaged;
        const std::size_t end = base + dir.chunkLength - freeSpace;
        for (std::size_t at = base + header; at < end;) {
            const auto length = encint(b, at, end);
            // A zero-length or overlong path, or one running past the used part of the chunk, is
            // refused; kMaxPath matches chmlib's path buffers.
            if (!length || *length == 0 || *length > kMaxPath || *length > end - at)
                return kDamaged;
            std::string path(reinterpret_cast<const char*>(b.data + at), static_cast<std::size_t>(*length));
            at += static_cast<std::size_t>(*length);
            // An embedded NUL would make chmlib see a shorter name than the one checked here.
            if (path.find('\0') != std::string::npos)
                return kDamaged;
            if (!listing) {
                // Index links point back to earlier chunks only, so every walk ends.
                const auto child = encint(b, at, end);
                // Since the child must be below i, an index entry cannot point to its own chunk,
                // and chunk 0 can hold no index entries at all.
                if (!child || *child >= i)
                    return kDamaged;
                continue;
            }
            const auto space = encint(b, at, end);
            const auto start = encint(b, at, end);
            const auto size = encint(b, at, end);
            // Only space 0 (stored) and space 1 (compressed) are accepted.
            if (!space || !start || !size || *space > 1)
                return kDamaged;
            // Names that differ only in ASCII case count as duplicates, since every lookup ignores
            // case, and the number of entries is capped at kMaxEntries.
            if (!names.insert(vendrik::asciiLower(path)).second || out.entries.size() >= kMaxEntries)
                return kDamaged;
            out.entries.push_back({std::move(path), static_cast<int>(*space), *start, *size});
        }
    }
    // Without an index chunk chmlib starts from head, so head must then be a listing chunk.
    if (dir.root == -1 && !b.is(dir.chunkBase + static_cast<std::uint64_t>(dir.head) * dir.chunkLength, "PMGL"))
        return kDamaged;
    return {};
}

const Entry* find(const Result& r, const char* path)
{
    for (const auto& e : r.entries)
        if (vendrik::equalsIgnoringAsciiCase(e.path, path))
            return &e;
    return nullptr;
}

// The compressed section, as chmlib sets it up when the reset table, the content and the control
// data are all stored uncompressed; otherwise chmlib reads nothing compressed.
std::string checkCompression(const Bytes& b, const Directory& dir, const Result& r, std::uint64_t& uncompressed)
{
    uncompressed = 0;
    const Entry* table = find(r, kResetTable);
    const Entry* content = find(r, kContent);
    const Entry* control = find(r, kControlData);
    // If any of the three is missing or not stored, uncompressed stays 0. A space-1 entry then
    // passes the later check only with start and length both 0.
    if (!table || !content || !control || table->space || content->space || control->space)
        return {};

    // The control data goes into a small buffer of chmlib's, and a value it cannot use
    // becomes a division by zero there.
    if (control->length < 0x18 || control->length > kMaxControlData)
        return kDamaged;
    // c lies inside the file because check has already bounded every stored entry, and a length of
    // at least 0x18 covers every read up to c+0x17.
    const std::size_t c = dir.dataOffset + control->start;
    if (!b.is(c + 4, "LZXC"))
        return kDamaged;
    std::uint32_t resetInterval = b.u32(c + 0x0C);
    std::uint32_t windowSize = b.u32(c + 0x10);
    const std::uint32_t windowsPerReset = b.u32(c + 0x14);
    // When the field at offset 8 is 2, the interval and the window are counted in 0x8000-byte
    // units, so a window of 2 becomes 0x10000.
    if (b.u32(c + 8) == 2) {
        resetInterval *= 0x8000;
        windowSize *= 0x8000;
    }
    // The window must be a power of two from 32 KiB to 2 MiB: 0x10000 passes, while 0x18000 fails.
    if (windowSize < (1U << 15) || windowSize > (1U << 21) || (windowSize & (windowSize - 1)) != 0)
        return kDamaged;
    // The reset interval must be a whole number of half windows: a window of 0x10000 with an
    // interval of 0x10000 gives 2 half windows.
    if (resetInterval == 0 || resetInterval % (windowSize / 2) != 0 || windowsPerReset == 0)
        return kDamaged;
    // The product is widened to 64 bits before the comparison, so it cannot wrap.
    if (std::uint64_t{resetInterval / (windowSize / 2)} * windowsPerReset > kMaxResetBlocks)
        return kDamaged;

    if (table->length < kResetTableLength)
        return kDamaged;
    const std::size_t t = dir.dataOffset + table->start;
    const std::uint32_t blocks = b.u32(t + 4);
    const std::uint32_t tableOffset = b.u32(t + 0x0C);
    uncompressed = b.u64(t + 0x10);
    const std::uint64_t compressed = b.u64(t + 0x18);
    // The table must declare at least one block and frames of exactly kLzxFrame bytes.
    if (b.u32(t) != 2 || b.u64(t + 0x20) != kLzxFrame || blocks == 0)
        return kDamaged;
    // The blocks bound the uncompressed size: 3 blocks hold at most 0x18000 bytes.
    if (uncompressed > kMaxUncompressed || uncompressed > std::uint64_t{blocks} * kLzxFrame)
        return kDamaged;
    // The offset array of blocks×8 bytes must fit after tableOffset; the subtraction comes only
    // after tableOffset <= length, so it cannot wrap.
    if (compressed > content->length || tableOffset > table->length ||
        std::uint64_t{blocks} * 8 > table->length - tableOffset)
        return kDamaged;
    std::uint64_t previous = 0;
    // Block offsets must not fall and must stay within the compressed length, where the last block
    // ends. Each block may span at most one frame plus chmlib's slack.
    for (std::uint32_t k = 0; k < blocks; ++k) {
        const std::uint64_t at = b.u64(t + tableOffset + std::size_t{k} * 8);
        const std::uint64_t next = k + 1 < blocks ? b.u64(t + tableOffset + std::size_t{k + 1} * 8) : compressed;
        if (at < previous || next < at || next > compressed || next - at > kLzxFrame + kLzxSlack)
            return kDamaged;
        previous = at;
    }
    return {};
}

} // namespace

Result check(const unsigned char* data, std::size_t size)
{
    const Bytes b{data, size};
    Result r;
    Directory dir;
    if ((r.error = readHeaders(b, dir)).empty())
        r.error = readChunks(b, dir, r);
    if (r.error.empty()) {
        // Stored objects must lie inside the file; before the compression check, which reads
        // its tables through them.
        for (const auto& e : r.entries)
            if (e.space == 0 && (e.start > size - dir.dataOffset || e.length > size - dir.dataOffset - e.start))
                r.error = "è troncato";
    }
    std::uint64_t uncompressed = 0;
    if (r.error.empty())
        r.error = checkCompression(b, dir, r, uncompressed);
    if (r.error.empty()) {
        // Compressed entries must lie within the uncompressed length that the reset table gives.
        for (const auto& e : r.entries)
            if (e.space == 1 && (e.start > uncompressed || e.length > uncompressed - e.start))
                r.error = kDamaged;
    }
    // On any error the entries are cleared, so a caller never gets a partial listing.
    if (!r.error.empty())
        r.entries.clear();
    return r;
}

} // namespace framework::chmlayout
