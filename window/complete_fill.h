// What the window tests of both windows fill in: every mandatory field of an
// individual work of section 3, and the record the window must give then.
// One list, so that the two windows are held to the same passport.
#ifndef WINDOW_COMPLETE_FILL_H_
#define WINDOW_COMPLETE_FILL_H_

#include <string>

#include "passport/cp1251.h"
#include "passport/work_passport.h"

namespace complete_fill {

/// One step of the fill: the text |utf8| typed into |control|, a "\n" in it
/// being the Enter key, or, where |utf8| is null, a click on |control|; on
/// page |page| from 0, or above the pages where it is -1.
struct Step {
  int page;
  const char* control;
  const char* utf8;
};

inline constexpr Step kSteps[] = {
    {-1, "ID", "550000"},
    {0, "Title", "Солнечные часы"},
    {0, "rsub3", nullptr},
    {0, "descr1", "ab\nc"},
    {0, "descr2", "Осмотреть модель"},
    {0, "pubemail", "sun@example.org"},
    {1, "rind", nullptr},
    {1, "indf", "Иванов"},
    {1, "indi", "Пётр"},
    {2, "tchf", "Смирнова"},
    {2, "tchi", "Анна"},
    {2, "tcho", "Сергеевна"},
    {2, "tchjob", "учитель"},
    {2, "tchindex", "123456"},
    {2, "tchaddress", "ул. Школьная, 1"},
    {3, "schname", "Школа № 1"},
    {3, "schdir", "Петров Иван Иванович"},
    {3, "schindex", "123456"},
    {3, "schaddress", "ул. Школьная, 1"},
};

/// Runs the steps through a window's driver: |show_page(index)|,
/// |type(control, utf8)| for each line of a text, |enter()| between its
/// lines and |click(control)|.
template <typename ShowPage, typename Type, typename Enter, typename Click>
void Fill(ShowPage show_page, Type type, Enter enter, Click click) {
  int shown = -1;
  for (const Step& step : kSteps) {
    if (step.page >= 0 && step.page != shown) {
      show_page(step.page);
      shown = step.page;
    }
    if (step.utf8 == nullptr) {
      click(step.control);
      continue;
    }
    const std::string text = step.utf8;
    for (std::string::size_type from = 0;;) {
      const std::string::size_type end = text.find('\n', from);
      type(step.control, text.substr(from, end - from));
      if (end == std::string::npos) break;
      enter();
      from = end + 1;
    }
  }
}

/// The record that the fill gives, written out on its own.
inline passport::WorkPassport Record() {
  const auto w = [](const char* utf8) { return passport::cp1251::FromUtf8(utf8).value(); };
  passport::WorkPassport p;
  p.ID = "550000";
  p.Title = w("Солнечные часы");
  p.rsub3 = true;
  p.descr1 = "ab\r\nc";
  p.descr2 = w("Осмотреть модель");
  p.pubemail = "sun@example.org";
  p.rind = true;
  p.indf = w("Иванов");
  p.indi = w("Пётр");
  p.tchf = w("Смирнова");
  p.tchi = w("Анна");
  p.tcho = w("Сергеевна");
  p.tchjob = w("учитель");
  p.tchindex = "123456";
  p.tchaddress = w("ул. Школьная, 1");
  p.schname = w("Школа № 1");
  p.schdir = w("Петров Иван Иванович");
  p.schindex = "123456";
  p.schaddress = w("ул. Школьная, 1");
  return p;
}

}  // namespace complete_fill

#endif  // WINDOW_COMPLETE_FILL_H_
