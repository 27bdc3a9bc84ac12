#pragma once
// File sharing between opens, inside this process and between processes, and the retry setting
// that DOS applies to every sharing and lock conflict.
//
// Between processes every open DOS file claims its sharing mode with shared open-file-description
// locks on single bytes far above anything a DOS region lock can reach (region locks end below
// 2^33; the sharing bytes start at 2^40): one byte says "a compatibility-mode open", one "another
// mode", and one byte each for read access, write access, deny read and deny write. A new open
// first claims its own bytes and then looks for the bytes that would refuse it among other opens;
// claiming before looking means two racing opens can at worst both be refused (and retried),
// never both admitted.
#include <cstdint>
#include <functional>

#include "platform/dos/open_file.h"

namespace dos::internal {

// Sharing of an open with the given DOS open-mode byte. A compatibility-mode open for reading of a
// read-only file counts as deny write, which gives the read-only exceptions of the DOS table.
ShareMode ShareModeOf(uint8_t openMode, bool fileReadOnly);
// True when the two opens may not coexist (DOS refuses the second, whichever came first).
bool SharingConflicts(const ShareMode& a, const ShareMode& b);

enum class ClaimResult { Claimed, Conflict, Unsupported };
// Claims the open's sharing bytes on its own descriptor and checks them against every other open
// file description of the file, in this process or another. On a conflict the claim is dropped.
ClaimResult ClaimSharing(int fd, const ShareMode& mode);
// True when any other open file description holds a sharing claim on the file.
bool ClaimedByOtherOpen(int fd);

struct RetrySetting {
  uint16_t retries = 3;
  uint16_t delayMs = 1;
};
RetrySetting& SharingRetry();
// Runs attempt until it reports no conflict, at most 1 + retries times with the delay between
// tries. attempt returns true on a conflict. Gives true when the last attempt still conflicted.
bool RetryWhileConflicting(const std::function<bool()>& attempt);

}  // namespace dos::internal
