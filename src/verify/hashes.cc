/*
 * Builds the hashes an image is checked with: CRC32 always, and MD5 and SHA-1 as well when all are
 * asked for, each wrapped as an update and a finish function. THasher counts the bytes and hands
 * them to a runner. That runner uses threads of its own when the build has them and all three
 * hashes run; otherwise it hashes on the calling thread, one hash after another. Finish gives the
 * hex digests with the size, blank where a hash was not taken.
 */
#include "verify/hashes.h"

#include <zlib.h>

#include <algorithm>

#include "io/byte_order.h"
#include "verify/digest.h"
#ifdef ZOLVANE_THREADS
#include "verify/hash_threads.h"
#endif

namespace {

class TCrc32 {
 public:
  void Update(const void* bytes, std::size_t count) {
    crc_ = crc32_z(crc_, static_cast<const Bytef*>(bytes), count);
  }
  std::string FinishHex() const {
    std::uint8_t bytes[4];
    // The CRC is written most significant byte first, so the hex reads as the number does:
    // 0x1234ABCD gives "1234abcd".
    PutBigEndian32(bytes, static_cast<std::uint32_t>(crc_));
    return ToHex(bytes, sizeof(bytes));
  }

 private:
  // The CRC of no bytes, the start value zlib expects.
  uLong crc_ = crc32_z(0, nullptr, 0);
};

template <typename THash>
TStreamHash Streamed(std::shared_ptr<THash> hash) {
  return {[hash](const void* bytes, std::size_t count) { hash->Update(bytes, count); },
          [hash] { return hash->FinishHex(); }};
}

// Every hash on the calling thread, in turn, as the bytes come.
class TCallingThreadRunner : public THasher::TRunner {
 public:
  explicit TCallingThreadRunner(std::vector<TStreamHash> hashes) : hashes_(std::move(hashes)) {}

  void Append(const std::uint8_t* bytes, std::uint64_t count) override {
    if (bytes != nullptr) {
      for (TStreamHash& hash : hashes_) hash.update(bytes, static_cast<std::size_t>(count));
      return;
    }
    // A null pointer stands for `count` zero bytes, hashed from one buffer of at most 1 MiB: 3 MiB
    // of zeros takes three passes.
    const std::vector<std::uint8_t> zeros(std::min<std::uint64_t>(count, 1 << 20));
    while (count > 0) {
      const auto part = static_cast<std::size_t>(std::min<std::uint64_t>(count, zeros.size()));
      for (TStreamHash& hash : hashes_) hash.update(zeros.data(), part);
      count -= part;
    }
  }

  std::vector<std::string> Finish() override {
    std::vector<std::string> hexes;
    for (TStreamHash& hash : hashes_) hexes.push_back(hash.finish_hex());
    return hexes;
  }

 private:
  std::vector<TStreamHash> hashes_;
};

}  // namespace

THasher::THasher([[maybe_unused]] const rtl::TThreading& threading, THashSet set) {
  std::vector<TStreamHash> hashes = {Streamed(std::make_shared<TCrc32>())};
  if (set == THashSet::kAll) {
    hashes.push_back(Streamed(std::make_shared<TDigest>(TDigestKind::kMd5)));
    hashes.push_back(Streamed(std::make_shared<TDigest>(TDigestKind::kSha1)));
  }
#ifdef ZOLVANE_THREADS
  // Only the full set goes to threads; CRC32 alone stays on the calling thread.
  if (threading.threads && set == THashSet::kAll) {
    runner_ = HashOnThreads(std::move(hashes), threading.start);
    return;
  }
#endif
  runner_ = std::make_unique<TCallingThreadRunner>(std::move(hashes));
}

THasher::~THasher() = default;

void THasher::Update(const void* bytes, std::size_t count) {
  size_ += count;
  runner_->Append(static_cast<const std::uint8_t*>(bytes), count);
}

void THasher::UpdateZeros(std::uint64_t count) {
  size_ += count;
  runner_->Append(nullptr, count);
}

THashes THasher::Finish() {
  std::vector<std::string> hexes = runner_->Finish();
  // With CRC32 alone the list has one entry; resizing fills MD5 and SHA-1 with empty strings.
  hexes.resize(3);
  return THashes{hexes[0], hexes[1], hexes[2], size_};
}
