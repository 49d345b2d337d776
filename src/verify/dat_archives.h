// The forms DAT files are shipped in, read in place as streams of bytes: a
// plain file, a gzip-compressed one, or the members of a zip archive.
#ifndef ZOLVANE_VERIFY_DAT_ARCHIVES_H_
#define ZOLVANE_VERIFY_DAT_ARCHIVES_H_

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "io/byte_source.h"

// Takes a document's bytes part by part; false stops the stream.
using TByteSink = std::function<bool(const char* bytes, std::size_t count)>;
// Hands a whole document to a sink; false when the sink stopped it or its
// bytes could not be had whole (a damaged archive).
using TByteStream = std::function<bool(const TByteSink& sink)>;

enum class TDatForm { kPlain, kGzip, kZip };

// The form that a file's first bytes tell.
TDatForm DatFormOf(std::string_view head);

// The source's bytes as they are, or inflated from gzip (every member of
// the stream, up to its end or anything that is not gzip).
bool StreamPlain(TByteSource& source, const TByteSink& sink);
bool StreamGzip(TByteSource& source, const TByteSink& sink);

enum class TZipWalk { kDone, kNotZip, kStopped };

// Calls `on_member` with each member's name (UTF-8) and a stream of its
// bytes, in archive order, until it returns false (kStopped). kNotZip: the
// archive's directory cannot be read. Raises rtl::EInOutError when the
// source cannot be read.
TZipWalk WalkZip(
    TByteSource& source,
    const std::function<bool(const std::string& name, const TByteStream& bytes)>& on_member);

#endif  // ZOLVANE_VERIFY_DAT_ARCHIVES_H_
