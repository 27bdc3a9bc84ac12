#pragma once
// The BIOS keyboard: the type-ahead buffer of 15 key words, the shift-flag byte at 0x40:0x17 and
// the keyboard service programs call (is a key waiting, read it), plus the event driver's
// GetKeyEvent, which hands Ctrl/Shift+Ins/Del on as their own codes.
//
// Backends report physical presses and releases; the module keeps the flag byte as the BIOS did
// (Shift, Ctrl and Alt while held, the lock states, the Insert bit flipped on each Ins press) and
// builds the key words (key_words.h). The flag byte is real state: a program may write it, and
// the text editor does, to set the insert/overwrite state.
#include <cstdint>

#include "platform/bios/keys.h"

namespace bios {

inline constexpr int kTypeAheadCapacity = 15;

// Key codes the event driver makes of Ctrl+Ins, Shift+Ins, Ctrl+Del and Shift+Del.
inline constexpr uint16_t kbCtrlIns = 0x0400;
inline constexpr uint16_t kbShiftIns = 0x0500;
inline constexpr uint16_t kbCtrlDel = 0x0600;
inline constexpr uint16_t kbShiftDel = 0x0700;

// --- Reported by backends ------------------------------------------------------------------------
// A press of key; ch is the character the host's layout gives for it in the present Shift and
// Caps Lock state (CP437, 0 for none). When the layout produced ch with its own third-level shift
// (AltGr), layoutShifted says so and the word is the plain character even though Ctrl and Alt are
// held. A repeat is the key held down; lock keys and Ins ignore repeats, as the BIOS did.
void KeyDown(Key key, uint8_t ch, bool repeat = false, bool layoutShifted = false);
void KeyUp(Key key);
// The host's lock states, for backends that follow them (a window gets Caps Lock from the desktop).
void SetLockStates(bool numLock, bool capsLock, bool scrollLock);
// Puts a finished key word into the buffer (a script's "key 0x2D00", the window's close button).
// false when the buffer is full (the key is dropped with a bell).
bool PushKeyWord(uint16_t word);
// Every key released and the buffer emptied (the window lost the focus).
void ReleaseAllKeys();

// --- The keyboard service ------------------------------------------------------------------------
// Polls the host first; a poll that finds nothing gives the CPU away for a moment.
bool KeyWaiting();
// Waits for a key and removes it from the buffer.
uint16_t ReadKeyWord();
// The first waiting key without removing it, 0 when none (no poll).
uint16_t PeekKeyWord();
int BufferedKeyCount();

// The shift-flag byte; reading does not poll.
uint8_t ShiftFlags();
void SetShiftFlags(uint8_t flags);

// --- The event driver ----------------------------------------------------------------------------
// Reads a waiting key, if any, into keyCode: Ctrl/Shift with Ins or Del become kbCtrlIns ..
// kbShiftDel; other words are passed on unchanged. false when no key is waiting.
bool GetKeyEvent(uint16_t& keyCode);
// The translation on its own: the code GetKeyEvent gives for word under the given shift flags.
uint16_t TranslateKeyWord(uint16_t word, uint8_t shiftFlags);

// Words dropped because the buffer was full, since the last reset.
int DroppedKeyCount();
void ResetKeyboardForTests();

}  // namespace bios
