#include "textio/markup.h"

#include <gtest/gtest.h>

namespace scenario::textio {
namespace {

// The SVG's attributes and the page's title take the same text.
TEST(Markup, EveryMarkupCharacterIsAnEntityAndControlsAreQuestionMarks) {
  const struct {
    const char* testo;
    const char* atteso;
  } casi[] = {
      {"Sant'Anna & \"Colle\" <b>", "Sant&apos;Anna &amp; &quot;Colle&quot; &lt;b&gt;"},
      {"a\tb\x01", "a?b?"},
      {"città – €", "città – €"},
      {"", ""},
  };
  for (const auto& c : casi) EXPECT_EQ(in_markup(c.testo), c.atteso) << c.testo;
}

}  // namespace
}  // namespace scenario::textio
