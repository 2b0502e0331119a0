// What the window tests of both windows fill in, the library's complete
// example, and the record the window must give then: one list, so that the
// two windows and the library are held to the same passport.
#ifndef WINDOW_COMPLETE_FILL_H_
#define WINDOW_COMPLETE_FILL_H_

#include <string>

#include "passport/complete_example.h"
#include "window/form_description.h"
#include "window/window_rules.h"

namespace complete_fill {

/// One step of the fill: the text typed into a control or a click on it.
using Step = passport::ExampleValue;

/// The steps: the library's complete example, field by field.
inline constexpr const auto& kSteps = passport::kCompleteExample;

/// Runs the steps through a window's driver: |show_page(index)| for the
/// page that the description puts the control on, when it is not shown,
/// |type(control, utf8)| for each line of a text, |enter()| between its
/// lines and |click(control)|.
template <typename ShowPage, typename Type, typename Enter, typename Click>
void Fill(ShowPage show_page, Type type, Enter enter, Click click) {
  int shown = -1;
  for (const Step& step : kSteps) {
    const int page = rules::PageOf(*form::Find(step.field));
    if (page >= 0 && page != shown) {
      show_page(page);
      shown = page;
    }
    if (step.utf8 == nullptr) {
      click(step.field);
      continue;
    }
    const std::string text = step.utf8;
    for (std::string::size_type from = 0;;) {
      const std::string::size_type end = text.find('\n', from);
      type(step.field, text.substr(from, end - from));
      if (end == std::string::npos) break;
      enter();
      from = end + 1;
    }
  }
}

/// The record that the fill gives.
inline passport::WorkPassport Record() { return passport::CompleteExample(); }

}  // namespace complete_fill

#endif  // WINDOW_COMPLETE_FILL_H_
