// The hashes of a stream, each on a thread of its own, reading a ring of
// slots that the producer fills.
#ifndef ZOLVANE_VERIFY_HASH_THREADS_H_
#define ZOLVANE_VERIFY_HASH_THREADS_H_

#include <memory>
#include <vector>

#include "rtl/threads.h"
#include "verify/hashes.h"

// Raises std::system_error when a thread cannot start, those started
// stopped again.
std::unique_ptr<THasher::TRunner> HashOnThreads(std::vector<TStreamHash> hashes,
                                                const rtl::TThreadStarter& start);

#endif  // ZOLVANE_VERIFY_HASH_THREADS_H_
