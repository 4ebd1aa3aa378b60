// Text for a person's terminal. A control character read from a file, a
// text or an argument (ESC, BEL, CR, BS ... and the C1 controls that code
// page 1252's undefined bytes become) would move the cursor, ring, erase or
// forge a line there; shown as a visible escape like "<U+001B>" it is only
// read. JSON, SARIF and the pages keep every character exact: they never go
// through here.
#pragma once

#include <cstddef>
#include <streambuf>
#include <string>
#include <string_view>

namespace scenario::platform {

// One value or one line of UTF-8 with every control character escaped, the
// line end and the tab too.
std::string visible(std::string_view utf8);

// The escape a control character is shown as: "<U+001B>".
std::string visible_escape(char32_t character);

// Writes through to `target` with every control character but the line end
// and the tab escaped: for a whole text output, whose lines end in '\n'. A
// character split between two writes is escaped all the same.
class VisibleStream : public std::streambuf {
 public:
  explicit VisibleStream(std::streambuf* target) : target_(target) {}
  ~VisibleStream() override;

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* bytes, std::streamsize count) override;
  int sync() override;

 private:
  bool put(std::string_view text);
  bool pass(std::string_view piece);

  std::streambuf* target_;
  bool after_c2_ = false;  // the last byte written was 0xC2, which may begin a C1 control
  bool failed_ = false;
};

}  // namespace scenario::platform
