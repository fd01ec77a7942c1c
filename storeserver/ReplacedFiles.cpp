/*
 * Makes a sibling copy of a file with every byte XORed with kFlip and, for the other-size kind,
 * kExtraBytes more bytes of kFlip appended, so a served file can appear replaced. Each path and
 * kind is made at most once; a variant already on disk is reused even if the source has changed
 * since.
 */
#include "ReplacedFiles.h"

#include <cstdio>
#include <mutex>
#include <sys/stat.h>
#include <vector>

namespace {

const size_t kPiece = 1 << 20;
const size_t kExtraBytes = 64 * 1024;
const unsigned char kFlip = 0xA5;

bool writeVariant(const std::string& from, const std::string& to, bool longer)
{
    FILE* in = std::fopen(from.c_str(), "rb");
    if (!in)
        return false;
    const std::string part = to + ".part";
    FILE* out = std::fopen(part.c_str(), "wb");
    if (!out) {
        std::fclose(in);
        return false;
    }
    std::vector<unsigned char> buffer(kPiece);
    bool ok = true;
    size_t count;
    while (ok && (count = std::fread(buffer.data(), 1, buffer.size(), in)) > 0) {
        for (size_t i = 0; i < count; ++i)
            buffer[i] ^= kFlip;
        ok = std::fwrite(buffer.data(), 1, count, out) == count;
    }
    ok = ok && !std::ferror(in);
    // The padding bytes are kFlip itself, so the copy grows by exactly kExtraBytes and is never
    // the same size as the source.
    if (ok && longer) {
        const std::vector<unsigned char> extra(kExtraBytes, kFlip);
        ok = std::fwrite(extra.data(), 1, extra.size(), out) == extra.size();
    }
    std::fclose(in);
    ok = std::fclose(out) == 0 && ok;
    // Writing goes to "<to>.part" and is renamed only when every read, write and close succeeded,
    // so the stat in replacedFile never finds a half-written variant.
    return ok && std::rename(part.c_str(), to.c_str()) == 0;
}

} // namespace

std::string replacedFile(const std::string& path, Replacement kind)
{
    static std::mutex making;
    const std::string variant = path + (kind == Replacement::SameSize ? ".replaced-same" : ".replaced-size");
    // The lock covers both the existence check and the writing, so concurrent requests for the
    // same variant cannot write it twice.
    std::lock_guard<std::mutex> lock(making);
    struct stat info;
    if (::stat(variant.c_str(), &info) == 0)
        return variant;
    return writeVariant(path, variant, kind == Replacement::OtherSize) ? variant : std::string();
}
