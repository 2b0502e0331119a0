// The save as a user meets it: the real window, filled in through its
// controls, and the time from the click on the save button to the result box;
// the share of the passport's logic in it; a memo of many megabytes pasted
// and saved; and single saves for a system-call trace.
//
//   save_bench clicks [N]        N saves of a complete passport
//   save_bench large MIB         paste MIB MiB into a memo, save, type
//   save_bench text BOX MIB SHAPE  paste MIB MiB of one shape into a box, edit, ask
//                                  what a screen reader asks, save
//   save_bench syscalls core     two bare file writes, each after a line on stdin
//   save_bench syscalls click    two clicks on the save button, the same way
//
// Each mode prints one line of key=value pairs (the syscall modes print
// "ready" and "saved" around each save instead) and exits non-zero when a
// file or a box is not what it must be.
#include <iconv.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "bench/shaped_text.h"
#include "passport/passport.h"
#include "qt/application.h"
#include "qt/tform1.h"

namespace {

using Clock = std::chrono::steady_clock;

double Microseconds(Clock::duration d) {
  return std::chrono::duration<double, std::micro>(d).count();
}

double Percentile(std::vector<double> values, double fraction) {
  std::sort(values.begin(), values.end());
  const auto index = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1));
  return values[index];
}

double Median(const std::vector<double>& values) { return Percentile(values, 0.5); }

// UTF-8 to Windows-1251 by the C library, so that the expected file owes
// nothing to the program's own codec.
std::string Cp1251(std::string_view utf8) {
  iconv_t cd = iconv_open("CP1251", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) qFatal("iconv has no CP1251");
  std::string out(utf8.size(), '\0');
  char* in_ptr = const_cast<char*>(utf8.data());
  std::size_t in_left = utf8.size();
  char* out_ptr = out.data();
  std::size_t out_left = out.size();
  if (iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left) == static_cast<std::size_t>(-1)) {
    qFatal("not Windows-1251 text");
  }
  iconv_close(cd);
  out.resize(out.size() - out_left);
  return out;
}

long StatusKib(const char* key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::string prefix = std::string(key) + ":";
  while (std::getline(status, line)) {
    if (line.rfind(prefix, 0) == 0) return std::atol(line.c_str() + prefix.size());
  }
  return -1;
}

// Lowers the kernel's peak (VmHWM) to the present size, so that the peak of
// one step can be read on its own; returns that size.
long ResetPeakKib() {
  std::ofstream("/proc/self/clear_refs") << "5";
  return StatusKib("VmRSS");
}

long PeakRssKib() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// What a user types: texts in UTF-8 (CR LF between memo lines) and the
// buttons selected.
struct Input {
  std::map<std::string, std::string> texts;
  std::set<std::string> selected;
};

Input CompleteInput() {
  Input input;
  input.texts = {
      {"ID", "550000"},
      {"Title", "Солнечные часы из фанеры"},
      {"descr1",
       "Модель солнечных часов из фанеры.\r\nПоказывает местное время с точностью до 5 минут."},
      {"descr2", "Осмотреть модель и прочитать инструкцию (файл readme.txt)."},
      {"techno", "Windows XP, 256 МБ памяти, Microsoft Word"},
      {"pubaddress", "620000, г. Екатеринбург, ул. Ленина, д. 1, кв. 2"},
      {"pubemail", "sun@example.org"},
      {"pubphone", "(343) 123-45-67"},
      {"indf", "Иванов"},
      {"indi", "Пётр"},
      {"indc", "9Б"},
      {"colname", "Кружок «Юный техник»"},
      {"coldescr", "Пять учеников девятых классов.\r\nЗанимаются вместе с 2004 года."},
      {"c1f", "Иванов"},
      {"c1i", "Пётр"},
      {"c1c", "9Б"},
      {"c2f", "Сидорова"},
      {"c2i", "Мария"},
      {"c2c", "9А"},
      {"c3f", "Кузнецов"},
      {"c3i", "Илья"},
      {"c3c", "9В"},
      {"c4f", "Орлова"},
      {"c4i", "Ксения"},
      {"c4c", "9А"},
      {"c5f", "Ёлкин"},
      {"c5i", "Степан"},
      {"c5c", "9Б"},
      {"c6f", "Фёдорова"},
      {"c6i", "Юлия"},
      {"c6c", "9В"},
      {"tchf", "Смирнова"},
      {"tchi", "Анна"},
      {"tcho", "Сергеевна"},
      {"tchjob", "учитель физики"},
      {"tchindex", "620000"},
      {"tchaddress", "г. Екатеринбург, ул. Школьная, д. 1"},
      {"tchphone", "(343) 765-43-21"},
      {"tchemail", "smirnova@example.org"},
      {"schname", "Муниципальное общеобразовательное учреждение «Школа № 1»"},
      {"schdir", "Петров Иван Иванович"},
      {"schindex", "620000"},
      {"schaddress", "г. Екатеринбург, ул. Школьная, д. 1"},
      {"schphone", "(343) 111-22-33"},
      {"schemail", "school1@example.org"},
  };
  input.selected = {"rsub3", "addsub", "rcol"};
  return input;
}

// The file's layout as the file format lays it down: label, then the field's
// value ("" for the version line).
struct Entry {
  const char* label;
  const char* field;
  bool flag;
};

constexpr Entry kLayout[] = {
    {"#v 1.0", "", false},
    {"#Электронный паспорт работы ", "ID", false},
    {"Название работы:", "Title", false},
    {"Раздел1:", "rsub1", true},
    {"Раздел2:", "rsub2", true},
    {"Раздел3:", "rsub3", true},
    {"Раздел4:", "rsub4", true},
    {"Раздел5:", "rsub5", true},
    {"Раздел6:", "rsub6", true},
    {"Дополнительный раздел:", "addsub", true},
    {"Описание работы:", "descr1", false},
    {"Порядок знакомства:", "descr2", false},
    {"Требования:", "techno", false},
    {"Контактный адрес:", "pubaddress", false},
    {"Контактный e-mail:", "pubemail", false},
    {"Контактный телефон:", "pubphone", false},
    {"Индивидуальная:", "rind", true},
    {"Коллективная:", "rcol", true},
    {"Фамилия автора:", "indf", false},
    {"Имя автора:", "indi", false},
    {"Класс автора:", "indc", false},
    {"Название коллектива:", "colname", false},
    {"Описание коллектива:", "coldescr", false},
    {"Фамилия автора 1:", "c1f", false},
    {"Имя автора 1:", "c1i", false},
    {"Класс автора 1:", "c1c", false},
    {"Фамилия автора 2:", "c2f", false},
    {"Имя автора 2:", "c2i", false},
    {"Класс автора 2:", "c2c", false},
    {"Фамилия автора 3:", "c3f", false},
    {"Имя автора 3:", "c3i", false},
    {"Класс автора 3:", "c3c", false},
    {"Фамилия автора 4:", "c4f", false},
    {"Имя автора 4:", "c4i", false},
    {"Класс автора 4:", "c4c", false},
    {"Фамилия автора 5:", "c5f", false},
    {"Имя автора 5:", "c5i", false},
    {"Класс автора 5:", "c5c", false},
    {"Фамилия автора 6:", "c6f", false},
    {"Имя автора 6:", "c6i", false},
    {"Класс автора 6:", "c6c", false},
    {"Фамилия педагога:", "tchf", false},
    {"Имя педагога:", "tchi", false},
    {"Отчество педагога:", "tcho", false},
    {"Должность педагога:", "tchjob", false},
    {"Почтовый индекс педагога:", "tchindex", false},
    {"Почтовый адрес педагога:", "tchaddress", false},
    {"Телефон педагога:", "tchphone", false},
    {"E-mail педагога:", "tchemail", false},
    {"Название образовательного учреждения:", "schname", false},
    {"Фамилия, имя, отчество директора:", "schdir", false},
    {"Почтовый индекс образовательного учреждения:", "schindex", false},
    {"Почтовый адрес образовательного учреждения:", "schaddress", false},
    {"Телефон образовательного учреждения:", "schphone", false},
    {"E-mail образовательного учреждения:", "schemail", false},
};
static_assert(std::size(kLayout) == 55);

// The layout above, and each field of the list that it lacks (one added
// since, typed nothing) under the list's label, after the entry of the
// nearest field before it in the list. Section 7 has no line of its own.
std::vector<Entry> Layout() {
  struct Listed {
    const char* field;
    passport::FieldKind kind;
    const char* label;
  };
  static const Listed kListed[] = {
#define PASSPORT_FIELD(name, kind, label) {#name, passport::FieldKind::kind, label},
#include "passport/fields.def"
#undef PASSPORT_FIELD
  };
  std::vector<Entry> layout(std::begin(kLayout), std::end(kLayout));
  std::size_t after = 0;
  for (const Listed& listed : kListed) {
    const auto laid = std::find_if(layout.begin(), layout.end(), [&](const Entry& entry) {
      return std::string_view(entry.field) == listed.field;
    });
    if (laid != layout.end()) {
      after = static_cast<std::size_t>(laid - layout.begin());
    } else if (std::string_view(listed.field) != "rsub7" && *listed.label != '\0') {
      layout.insert(layout.begin() + static_cast<std::ptrdiff_t>(++after),
                    {listed.label, listed.field, listed.kind == passport::FieldKind::kFlag});
    }
  }
  return layout;
}

// The file that |input| must give; |large_bytes| stands for the text of
// |large_field| when set (already Windows-1251, being large).
std::string ExpectedFile(const Input& input, const std::string* large_bytes = nullptr,
                         const std::string& large_field = "descr1") {
  std::string file;
  static const std::vector<Entry> layout = Layout();
  for (const Entry& entry : layout) {
    file += Cp1251(entry.label);
    const std::string field = entry.field;
    if (entry.flag) {
      file += input.selected.count(field) != 0 ? "TRUE" : "FALSE";
    } else if (large_bytes != nullptr && field == large_field) {
      file += *large_bytes;
    } else if (const auto text = input.texts.find(field); text != input.texts.end()) {
      file += Cp1251(text->second);
    }
    file += "\r\n";
  }
  return file;
}

std::string ReadFile(const QString& name) {
  QFile file(name);
  if (!file.open(QIODevice::ReadOnly)) return "<missing>";
  return file.readAll().toStdString();
}

// Whether the saved file is |expected|; where it is not, says from which
// byte on it differs.
bool FileIs(const std::string& written, const std::string& expected) {
  if (written == expected) return true;
  std::size_t i = 0;
  while (i < written.size() && i < expected.size() && written[i] == expected[i]) ++i;
  std::fprintf(stderr, "save_bench: the file differs from byte %zu (%zu bytes, %zu expected)\n", i,
               written.size(), expected.size());
  return false;
}

// The application's boxes, recorded with the moment each was asked for.
struct ShownBox {
  QString text;
  QString caption;
  std::uint32_t flags = 0;
  Clock::time_point at;
};

class BoxRecorder {
 public:
  BoxRecorder() {
    Application()->SetMessageBoxHook(
        [this](const QString& text, const QString& caption, std::uint32_t flags) {
          const Clock::time_point at = Clock::now();
          last = {text, caption, flags, at};
          ++count;
          return 1;
        });
  }
  ~BoxRecorder() { Application()->SetMessageBoxHook(nullptr); }
  ShownBox last;
  int count = 0;
};

bool IsResultBox(const ShownBox& box) {
  return box.flags == passport::kMbIconInformation &&
         box.caption == QStringLiteral("Результат сохранения электронного паспорта работы") &&
         box.text == QStringLiteral("Электронный паспорт работы сохранен в файле 550000.txt");
}

// Whether |save| gave the result box as the |count|th box shown; where it did
// not, says what the last box said.
bool GaveResultBox(const BoxRecorder& boxes, int count, const std::string& save) {
  if (boxes.count == count && IsResultBox(boxes.last)) return true;
  std::fprintf(stderr, "save_bench: %s gave no result box: %s\n", save.c_str(),
               qPrintable(boxes.last.text.left(200)));
  return false;
}

// The window shown on the offscreen screen, with a user's hands.
class Window {
 public:
  Window() : form_(std::make_unique<TForm1>()) {
    form_->show();
    if (!QTest::qWaitForWindowExposed(form_.get())) qFatal("the window was never exposed");
    form_->activateWindow();
    if (!QTest::qWaitForWindowActive(form_.get())) qFatal("the window never became active");
  }

  TForm1& form() { return *form_; }

  template <typename T = QWidget>
  T* Find(const QString& name) {
    T* widget = form_->findChild<T*>(name);
    if (widget == nullptr) qFatal("no control %s", qPrintable(name));
    return widget;
  }

  // Brings up the page that holds |widget|, as a click on its tab would.
  void ShowPageOf(QWidget* widget) {
    auto* pages = Find<QTabWidget>("PageControl1");
    for (int i = 0; i < pages->count(); ++i) {
      if (pages->widget(i)->isAncestorOf(widget)) pages->setCurrentIndex(i);
    }
  }

  void Type(const std::string& name, const std::string& utf8) {
    QWidget* widget = Find(QString::fromStdString(name));
    ShowPageOf(widget);
    widget->setFocus();
    const QString text = QString::fromUtf8(utf8);
    for (qsizetype i = 0; i < text.size(); ++i) {
      const QChar c = text.at(i);
      if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n') {
        QTest::keyClick(widget, Qt::Key_Return);
        ++i;
      } else if (c.unicode() < 0x80) {
        QTest::keyClick(widget, static_cast<char>(c.unicode()));
      } else {
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
      }
    }
  }

  void Click(const std::string& name) {
    auto* button = Find<QAbstractButton>(QString::fromStdString(name));
    ShowPageOf(button);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
  }

  void Fill(const Input& input, const std::set<std::string>& skip = {}) {
    for (const auto& [name, text] : input.texts) {
      if (skip.count(name) == 0) Type(name, text);
    }
    for (const std::string& name : input.selected) Click(name);
  }

  void Settle() {
    for (int i = 0; i < 3; ++i) {
      QCoreApplication::sendPostedEvents();
      QCoreApplication::processEvents();
    }
  }

 private:
  std::unique_ptr<TForm1> form_;
};

// Makes a scratch directory the current one while it lives.
class ScratchDir {
 public:
  ScratchDir() : previous_(QDir::currentPath()) {
    if (!dir_.isValid() || !QDir::setCurrent(dir_.path())) qFatal("no scratch directory");
  }
  ~ScratchDir() { QDir::setCurrent(previous_); }

 private:
  QTemporaryDir dir_;
  QString previous_;
};

int Clicks(int count) {
  ScratchDir scratch;
  Window window;
  const Input input = CompleteInput();
  window.Fill(input);
  window.Settle();
  const std::string expected = ExpectedFile(input);
  auto* button = window.Find<QAbstractButton>("Button1");
  BoxRecorder boxes;

  std::vector<double> click_to_box;
  for (int i = -5; i < count; ++i) {  // The first five warm the caches.
    const int before = boxes.count;
    const Clock::time_point start = Clock::now();
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    if (!GaveResultBox(boxes, before + 1, "click " + std::to_string(i))) return 1;
    if (i >= 0) click_to_box.push_back(Microseconds(boxes.last.at - start));
    window.Settle();
  }
  const std::string written = ReadFile("550000.txt");
  if (!FileIs(written, expected)) return 1;

  std::vector<double> snapshot, validate, write;
  for (int i = -5; i < count; ++i) {
    const Clock::time_point t0 = Clock::now();
    const passport::WorkPassport p = passport::TakeSnapshot(window.form());
    const Clock::time_point t1 = Clock::now();
    const std::string errors = passport::ValidatePassport(p);
    const Clock::time_point t2 = Clock::now();
    passport::WritePassportFile(p);
    const Clock::time_point t3 = Clock::now();
    if (!errors.empty()) qFatal("the complete passport was refused");
    if (i < 0) continue;
    snapshot.push_back(Microseconds(t1 - t0));
    validate.push_back(Microseconds(t2 - t1));
    write.push_back(Microseconds(t3 - t2));
  }
  const double core = Median(snapshot) + Median(validate) + Median(write);
  std::printf(
      "clicks=%d file_bytes=%zu click_box_median_us=%.1f click_box_p95_us=%.1f "
      "snapshot_median_us=%.1f validate_median_us=%.1f write_median_us=%.1f "
      "core_share_pct=%.0f file=ok box=ok\n",
      count, written.size(), Median(click_to_box), Percentile(click_to_box, 0.95), Median(snapshot),
      Median(validate), Median(write), 100.0 * core / Median(click_to_box));
  return 0;
}

// A memo text of exactly |bytes| characters (each one byte in Windows-1251):
// Cyrillic and ASCII words in lines of 40 to 120 characters, CR LF between.
QString LargeText(std::size_t bytes) {
  static const char16_t* const kWords[] = {
      u"солнечные", u"часы", u"model", u"X-1",          u"фанера", u"gnomon",
      u"тень",      u"в",    u"12:45", u"Екатеринбург", u"№ 7",    u"«модель»",
      u"sundial",   u"ёлка", u"—",     u"data;",        u"Ъ",      u"2004"};
  QString text;
  text.reserve(static_cast<qsizetype>(bytes) + 64);
  std::uint32_t random = 12345;
  const auto next = [&random] { return (random = random * 1103515245u + 12345u) >> 16; };
  while (static_cast<std::size_t>(text.size()) < bytes) {
    const std::size_t length = 40 + next() % 81;
    const qsizetype line_start = text.size();
    while (static_cast<std::size_t>(text.size() - line_start) < length) {
      text += QString::fromUtf16(kWords[next() % std::size(kWords)]);
      text += u' ';
    }
    text += u"\r\n";
  }
  text.truncate(static_cast<qsizetype>(bytes));
  if (text.endsWith(u'\r')) text.back() = u'.';
  return text;
}

int Large(int mib) {
  ScratchDir scratch;
  Window window;
  Input input = CompleteInput();
  window.Fill(input, {"descr1"});
  window.Settle();
  BoxRecorder boxes;
  const long window_kib = StatusKib("VmRSS");

  const std::size_t bytes = static_cast<std::size_t>(mib) << 20;
  const QString text = LargeText(bytes);
  const std::string memo_bytes = Cp1251(text.toUtf8().toStdString());
  if (memo_bytes.size() != bytes) qFatal("the memo text has the wrong size");
  const std::string expected = ExpectedFile(input, &memo_bytes);
  // The benchmark's own copies of the text are in the size before the paste.
  const long before_paste_kib = ResetPeakKib();

  auto* memo = window.Find<QPlainTextEdit>("descr1");
  window.ShowPageOf(memo);
  memo->setFocus();
  const Clock::time_point t0 = Clock::now();
  QGuiApplication::clipboard()->setText(text);
  const Clock::time_point t1 = Clock::now();
  QTest::keyClick(memo, Qt::Key_V, Qt::ControlModifier);
  const Clock::time_point t2 = Clock::now();
  window.Settle();
  const Clock::time_point t3 = Clock::now();
  const long after_paste_kib = StatusKib("VmHWM");

  auto* button = window.Find<QAbstractButton>("Button1");
  const long before_save_kib = ResetPeakKib();
  const Clock::time_point s0 = Clock::now();
  QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
  const Clock::time_point s1 = Clock::now();
  window.Settle();
  const Clock::time_point s2 = Clock::now();
  const long after_save_kib = StatusKib("VmHWM");
  if (!GaveResultBox(boxes, 1, "the large save")) return 1;
  const std::string written = ReadFile("550000.txt");
  const bool file_ok = FileIs(written, expected);

  // The parts of the save on their own: reading the window, writing the file.
  const Clock::time_point c0 = Clock::now();
  const passport::WorkPassport p = passport::TakeSnapshot(window.form());
  const Clock::time_point c1 = Clock::now();
  passport::WritePassportFile(p);
  const Clock::time_point c2 = Clock::now();

  // A key at the end of the text and one at its start, each with its repaint.
  std::vector<double> keys;
  for (const Qt::Key move : {Qt::Key_End, Qt::Key_Home}) {
    const Clock::time_point k0 = Clock::now();
    QTest::keyClick(memo, move, Qt::ControlModifier);
    QTest::keyClick(memo, 'x');
    window.Settle();
    keys.push_back(Microseconds(Clock::now() - k0));
  }

  std::printf(
      "mib=%d bytes=%zu clipboard_ms=%.1f paste_ms=%.1f paste_paint_ms=%.1f "
      "save_ms=%.1f save_paint_ms=%.1f snapshot_ms=%.1f write_ms=%.1f keystroke_ms=%.1f "
      "window_rss_kib=%ld paste_growth_kib=%ld save_growth_kib=%ld peak_rss_kib=%ld file=%s\n",
      mib, written.size(), Microseconds(t1 - t0) / 1000, Microseconds(t2 - t1) / 1000,
      Microseconds(t3 - t2) / 1000, Microseconds(s1 - s0) / 1000, Microseconds(s2 - s1) / 1000,
      Microseconds(c1 - c0) / 1000, Microseconds(c2 - c1) / 1000,
      *std::max_element(keys.begin(), keys.end()) / 1000, window_kib,
      after_paste_kib - before_paste_kib, after_save_kib - before_save_kib, PeakRssKib(),
      file_ok ? "ok" : "wrong");
  return file_ok ? 0 : 1;
}

double Milliseconds(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

// One box of the window with a large text: paste it with Ctrl+V, then a key,
// a caret move and a repaint, each with the repaint it causes, and a save.
//   box: "line" (Title) or "memo" (descr1); shape: "words", "word", "lines"
//   or "wordlines" (lines without blanks).
int Text(const std::string& box, double mib, const std::string& shape) {
  const bool blanks = shape == "words" || shape == "lines";
  const bool lines = shape == "lines" || shape == "wordlines";
  const QString control = box == "memo" ? QStringLiteral("descr1") : QStringLiteral("Title");
  ScratchDir scratch;
  Window window;
  const Input input = CompleteInput();
  window.Fill(input, {control.toStdString()});
  window.Settle();
  BoxRecorder boxes;

  const QString text = QString::fromStdU16String(
      bench::ShapedText(static_cast<std::size_t>(mib * (1 << 20)), blanks, lines));
  // A single-line box joins the lines pasted into it by one blank each: the
  // shaped text has no empty line and no break at either end.
  QString kept = text;
  if (box != "memo") kept.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
  const std::string kept_bytes = Cp1251(kept.toUtf8().toStdString());
  const std::string expected = ExpectedFile(input, &kept_bytes, control.toStdString());

  QWidget* widget = window.Find(control);
  window.ShowPageOf(widget);
  widget->setFocus();
  QGuiApplication::clipboard()->setText(text);
  window.Settle();
  const long base_kib = ResetPeakKib();

  const Clock::time_point p0 = Clock::now();
  QTest::keyClick(widget, Qt::Key_V, Qt::ControlModifier);
  widget->repaint();
  window.Settle();
  const double paste_ms = Milliseconds(Clock::now() - p0);

  // Each step at both ends of the text, the slower counted.
  const auto timed = [&](const auto& step) {
    double worst = 0;
    for (const Qt::Key end : {Qt::Key_End, Qt::Key_Home}) {
      // Ctrl takes a memo's caret to the text's end, not its line's; a
      // single-line box has only Home and End.
      QTest::keyClick(widget, end, box == "memo" ? Qt::ControlModifier : Qt::NoModifier);
      window.Settle();
      const Clock::time_point t0 = Clock::now();
      step(end);
      widget->repaint();
      window.Settle();
      worst = std::max(worst, Milliseconds(Clock::now() - t0));
    }
    return worst;
  };
  // A letter at each end, then the key that takes it away again.
  const double letter_ms = timed([&](Qt::Key) { QTest::keyClick(widget, 'x'); });
  const double erase_ms = timed([&](Qt::Key end) {
    QTest::keyClick(widget, end == Qt::Key_End ? Qt::Key_Backspace : Qt::Key_Delete);
  });
  const double key_ms = std::max(letter_ms, erase_ms);
  const double move_ms = timed([&](Qt::Key) { QTest::keyClick(widget, Qt::Key_Left); });
  const double repaint_ms = timed([](Qt::Key) {});
  const long peak_kib = StatusKib("VmHWM");

  // What a screen reader asks after a caret move, at either end of the
  // text: the character there and the word; the slower end, and the peak of
  // memory the questions take.
  QAccessibleTextInterface* reading =
      QAccessible::queryAccessibleInterface(widget)->textInterface();
  const int length = reading->characterCount();
  const long ask_base_kib = ResetPeakKib();
  const auto asked = [&](QAccessible::TextBoundaryType boundary) {
    double worst = 0;
    for (const int offset : {1, length - 1}) {
      int start = -1;
      int end = -1;
      const Clock::time_point t0 = Clock::now();
      const QString item = reading->textAtOffset(offset, boundary, &start, &end);
      worst = std::max(worst, Milliseconds(Clock::now() - t0));
      if (item.isEmpty() || start > offset || end <= offset) qFatal("no item at %d", offset);
    }
    return worst;
  };
  const double char_ms = asked(QAccessible::CharBoundary);
  const double word_ms = asked(QAccessible::WordBoundary);
  const long ask_kib = StatusKib("VmHWM") - ask_base_kib;

  auto* button = window.Find<QAbstractButton>("Button1");
  const Clock::time_point s0 = Clock::now();
  QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
  const double save_ms = Milliseconds(Clock::now() - s0);
  if (!GaveResultBox(boxes, 1, "the save")) return 1;
  const std::string written = ReadFile("550000.txt");
  const bool file_ok = FileIs(written, expected);
  std::printf(
      "box=%s mib=%g shape=%s kept_bytes=%zu paste_ms=%.1f key_ms=%.1f move_ms=%.1f "
      "repaint_ms=%.1f char_ms=%.3f word_ms=%.3f ask_kib=%ld save_ms=%.1f growth_kib=%ld "
      "file=%s\n",
      box.c_str(), mib, shape.c_str(), kept_bytes.size(), paste_ms, key_ms, move_ms, repaint_ms,
      char_ms, word_ms, ask_kib, save_ms, peak_kib - base_kib, file_ok ? "ok" : "wrong");
  return file_ok ? 0 : 1;
}

// The markers of a trace: one read of a line before a save, one write after.
void Say(std::string_view text) {
  if (::write(STDOUT_FILENO, text.data(), text.size()) < 0) std::exit(1);
}

// Byte by byte, so that a line sent early waits for its own save.
bool AwaitLine() {
  char c = 0;
  while (::read(STDIN_FILENO, &c, 1) == 1) {
    if (c == '\n') return true;
  }
  return false;
}

int SyscallsCore() {
  char dir_template[] = "/tmp/save-bench-XXXXXX";
  const char* dir = mkdtemp(dir_template);
  if (dir == nullptr || chdir(dir) != 0) return 1;
  // The smallest file: the identifier alone, which the checks would refuse,
  // so the writer is called on its own.
  passport::WorkPassport minimal;
  minimal.ID = "550000";
  int status = 0;
  Say("ready\n");
  for (int save = 0; save < 2 && status == 0; ++save) {  // A new file, then an existing one.
    if (!AwaitLine()) return 1;
    try {
      passport::WritePassportFile(minimal);
    } catch (const std::exception&) {
      status = 1;
    }
    Say("saved\n");
  }
  struct stat written {};
  if (::stat("550000.txt", &written) != 0 || written.st_size != 1135) status = 1;
  unlink("550000.txt");
  if (chdir("/") != 0 || rmdir(dir) != 0) status = 1;
  return status;
}

int SyscallsClick() {
  ScratchDir scratch;
  Window window;
  const Input input = CompleteInput();
  window.Fill(input);
  window.Settle();
  auto* button = window.Find<QAbstractButton>("Button1");
  BoxRecorder boxes;
  Say("ready\n");
  for (int save = 0; save < 2; ++save) {
    if (!AwaitLine()) return 1;
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    Say("saved\n");
    window.Settle();
  }
  return boxes.count == 2 && IsResultBox(boxes.last) &&
                 ReadFile("550000.txt") == ExpectedFile(input)
             ? 0
             : 1;
}

int Usage() {
  std::fputs(
      "usage: save_bench clicks [N] | large MIB | text line|memo MIB words|word|lines|wordlines"
      " | syscalls core | syscalls click\n",
      stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  const std::string arg = argc > 2 ? argv[2] : "";
  // The bare writer needs no toolkit: its trace holds the save alone.
  if (mode == "syscalls" && arg == "core") return SyscallsCore();
  if (mode != "clicks" && mode != "large" && mode != "text" && mode != "syscalls") return Usage();

  // Measured without a screen, at the sizes the window was drawn for.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("QT_FONT_DPI", "96");
  PassportApplication app(argc, argv);
  if (mode == "clicks") return Clicks(arg.empty() ? 200 : std::atoi(arg.c_str()));
  if (mode == "large") return Large(arg.empty() ? 10 : std::atoi(arg.c_str()));
  if (mode == "text" && argc > 4) return Text(arg, std::atof(argv[3]), argv[4]);
  if (arg == "click") return SyscallsClick();
  return Usage();
}
