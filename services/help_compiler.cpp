/*
 * Compiles a text source into an indexed help file, holding the result in memory until the last
 * step. CompileHelpFile reads the source, splits it into lines and surveys them, and only then
 * builds and writes the target; a failure at any of its checks ends in a message box. The survey
 * and the build walk the source through the same ForEachTopic, so they agree on where a topic
 * starts and ends.
 */
#include "services/help_compiler.h"

#include <array>
#include <optional>
#include <string>

#include "base/file_names.h"
#include "base/strings.h"
#include "gfx/popups.h"
#include "platform/dos/dos.h"
#include "views/service_hooks.h"

namespace vx {

namespace {

constexpr std::string_view kProgressText = "Helpfile is generated.";
constexpr std::string_view kMissingSourceText =
    "Missing help-sourcefile $1; ;Cant generate helpfile.";
constexpr std::string_view kUnreadableSourceText =
    "Cant read help-sourcefile $1; ;Cant generate helpfile.";
constexpr std::string_view kTooManyTopicsText =
    "Too many topics in $1; ;A helpfile holds at most 250.";
constexpr std::string_view kUnwritableText = "Helpfile $1 ; ;could not be written.";
constexpr std::string_view kGeneratedText = "Helpfile generated";

// A topic of the source: its start line and the body lines after it, as indexes into the lines.
struct SourceTopic {
  // The body runs from bodyBegin up to but not including bodyEnd; equal values mean an empty body.
  std::size_t start = 0;
  std::size_t bodyBegin = 0;
  std::size_t bodyEnd = 0;
};

// The topics in source order, however many there are. A topic ends before a line containing
// "@END@" or at the end of the source; anything between an end and the next start is a comment.
template <class Visit>
void ForEachTopic(const std::vector<HelpLine>& lines, Visit&& visit) {
  std::size_t i = 0;
  while (i < lines.size()) {
    if (!IsHelpStartLine(lines[i].view())) {
      ++i;
      continue;
    }
    SourceTopic topic;
    topic.start = i;
    topic.bodyBegin = topic.bodyEnd = i + 1;
    while (topic.bodyEnd < lines.size() && !IsHelpEndLine(lines[topic.bodyEnd].view()))
      ++topic.bodyEnd;
    if (!visit(topic)) return;
    i = topic.bodyEnd + 1;
  }
}

bool ReadWholeFile(std::string_view path, std::string& text) {
  dos::Handle handle = 0;
  if (dos::Open(path, dos::omRead | dos::omDenyNone, handle) != dos::kOk) return false;
  std::array<char, 16384> block{};
  bool ok = true;
  for (;;) {
    std::size_t done = 0;
    if (dos::Read(handle, block.data(), block.size(), done) != dos::kOk) {
      ok = false;
      break;
    }
    if (done == 0) break;
    text.append(block.data(), done);
  }
  // Reached after a failed read too, so the handle is released either way; text may then hold part
  // of the file, which the caller discards.
  dos::Close(handle);
  return ok;
}

bool WriteWholeFile(std::string_view path, const std::vector<uint8_t>& bytes) {
  dos::Handle handle = 0;
  if (dos::Create(path, 0, handle) != dos::kOk) return false;
  std::size_t done = 0;
  // DOS reports a full disk as a successful write of fewer bytes, so the count is compared as
  // well.
  const bool written =
      dos::Write(handle, bytes.data(), bytes.size(), done) == dos::kOk && done == bytes.size();
  // Closed even after a failed write, so that Delete does not meet a file still open here.
  const bool closed = dos::Close(handle) == dos::kOk;
  if (written && closed) return true;
  dos::Delete(path);
  return false;
}

// The compiler's progress box: opened at 0 %, moved every tenth topic, closed at 100 %.
class CompileProgress {
 public:
  CompileProgress(int scale, const ColorSet& colors) : scale_(scale), colors_(colors) {
    ProgressBox({.Start = true}, 0, kProgressText, colors_);
  }
  ~CompileProgress() { Finish(); }

  void TopicTaken(int k) {
    // scale_ is one more than the number of start marks, and topics cannot outnumber those marks,
    // so the value stays below 100. With 24 marks, topic 10 shows 1000 / 25 = 40.
    if (k % 10 == 0) Show(static_cast<uint8_t>(k * 100 / scale_));
  }
  void Finish() {
    if (shown_ < 100) Show(100);
  }

 private:
  void Show(uint8_t percent) {
    shown_ = percent;
    ProgressBox({}, percent, kProgressText, colors_);
  }

  int scale_;
  // Held by reference, so the caller's colors must outlive this object.
  const ColorSet& colors_;
  uint8_t shown_ = 0;
};

// What is wrong with the start line, and where; empty when nothing is.
ShortString SurveyErrorText(const HelpSourceSurvey& survey) {
  // Only one problem is reported, a bad number before a long topic. "$1" stays in the text, and
  // CompileHelpFile passes the source name along with it.
  if (survey.BadNumberLine != 0) {
    return ShortString("No valid topic number in;line ")
        .append(IntToStr(survey.BadNumberLine))
        .append(" of $1.; ;Cant generate helpfile.");
  }
  if (survey.LongTopicLine != 0) {
    return ShortString("The topic in line ")
        .append(IntToStr(survey.LongTopicLine))
        .append(" of $1;has more than 65535 lines.; ;Cant generate helpfile.");
  }
  if (survey.Topics > kHelpIndexEntries) return ShortString(kTooManyTopicsText);
  return ShortString();
}

}  // namespace

HelpSourceSurvey SurveyHelpSource(const std::vector<HelpLine>& lines) {
  HelpSourceSurvey survey;
  for (const HelpLine& line : lines) survey.StartMarks += IsHelpStartLine(line.view()) ? 1 : 0;
  ForEachTopic(lines, [&](const SourceTopic& topic) {
    ++survey.Topics;
    if (survey.BadNumberLine == 0 && !ParseHelpStartLine(lines[topic.start].view())) {
      survey.BadNumberLine = static_cast<int>(topic.start + 1);
    }
    // The index stores the line count in 16 bits, so a longer body could not be recorded.
    if (survey.LongTopicLine == 0 && topic.bodyEnd - topic.bodyBegin > UINT16_MAX) {
      survey.LongTopicLine = static_cast<int>(topic.start + 1);
    }
    // The walk continues past kHelpIndexEntries, so that a surplus of topics is noticed.
    return true;
  });
  return survey;
}

std::vector<uint8_t> BuildHelpFile(const std::vector<HelpLine>& lines,
                                   const std::function<void(int topic)>& onTopic) {
  HelpIndex index{};
  // Zeros hold the header's place. The index is complete only once the topics have been appended,
  // so the real header is copied over them at the end.
  std::vector<uint8_t> file(kHelpHeaderSize, 0);
  int k = 0;
  ForEachTopic(lines, [&](const SourceTopic& topic) {
    HelpIndexEntry& entry = index[static_cast<std::size_t>(k)];
    ++k;
    if (onTopic) onTopic(k);
    const std::optional<HelpStartLine> start = ParseHelpStartLine(lines[topic.start].view());
    entry.Topic = start ? start->Topic : 0;
    // Taken before the title is appended, so it points at the title; the first topic gets
    // kHelpHeaderSize.
    entry.Offset = static_cast<uint32_t>(file.size());
    AppendHelpString(file, start ? start->Title.view() : "Topic# 0");
    for (std::size_t i = topic.bodyBegin; i < topic.bodyEnd; ++i) {
      AppendHelpString(file, HelpBodyLine(lines[i].view()).view());
    }
    entry.BodyLines = static_cast<uint16_t>(topic.bodyEnd - topic.bodyBegin);
    // Stops the walk before k could index past the last entry.
    return k < kHelpIndexEntries;
  });
  const HelpHeaderBytes header = EncodeHelpHeader(index);
  std::copy(header.begin(), header.end(), file.begin());
  return file;
}

void CompileHelpFile(std::string_view name, const ColorSet& colors) {
  const std::string source = std::string(name) + ".TXT";
  const std::string target = std::string(name) + ".HLP";
  if (!FileExists(source)) {
    AskMessageBox("E", kMissingSourceText, source, colors);
    return;
  }
  std::string text;
  if (!ReadWholeFile(source, text)) {
    AskMessageBox("E", kUnreadableSourceText, source, colors);
    return;
  }
  const std::vector<HelpLine> lines = SplitHelpSource(text);
  const HelpSourceSurvey survey = SurveyHelpSource(lines);
  if (!survey.Compilable()) {
    AskMessageBox("E", SurveyErrorText(survey), source, colors);
    return;
  }
  bool written = false;
  {
    // The inner scope ends the progress box at 100 % before a message box opens.
    CompileProgress progress(survey.StartMarks + 1, colors);
    const std::vector<uint8_t> file = BuildHelpFile(lines, [&](int k) { progress.TopicTaken(k); });
    written = WriteWholeFile(target, file);
  }
  if (written) {
    AskMessageBox("I", kGeneratedText, "", colors);
  } else {
    AskMessageBox("E", kUnwritableText, target, colors);
  }
}

}  // namespace vx
