#include "qt/application.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QLayout>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QSettings>
#include <QThreadPool>
#include <QTranslator>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <typeinfo>
#include <utility>

#include "passport/save_command.h"
#include "qt/icon_name.h"
#include "qt/text_input.h"
#include "window/caption_fit.h"
#include "window/form_description.h"
#include "window/startup_show.h"

#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <csignal>
#include <iterator>

#include "qt/display_choice.h"
#endif

#if defined(__SANITIZE_ADDRESS__)
#define PASSPORT_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(undefined_behavior_sanitizer)
#define PASSPORT_SANITIZED 1
#endif
#endif
#if defined(PASSPORT_SANITIZED) && !defined(_WIN32)
#include <sanitizer/common_interface_defs.h>
#else
#undef PASSPORT_SANITIZED
#endif

namespace {

// The platform's boxes start a line at CR; Qt's start one at LF.
QString BoxLines(const QString& text) {
  QString lines = text;
  lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  lines.replace(u'\r', u'\n');
  return lines;
}

QMessageBox::Icon IconFor(std::uint32_t flags) {
  switch (flags & 0xF0) {
    case 0x10:
      return QMessageBox::Critical;
    case 0x20:
      return QMessageBox::Question;
    case 0x30:
      return QMessageBox::Warning;
    case 0x40:
      return QMessageBox::Information;
    default:
      return QMessageBox::NoIcon;
  }
}

// A word longer than this many characters may not fit on a line of a box.
constexpr qsizetype kLongestWholeWord = 40;

// The text with a zero-width space between the characters of every word
// that might not fit on a line, so that such a word (a long file name) is
// broken where the line ends, as the platform's boxes break it, and no part
// of it runs past the box's edge. Every other text is left as it is.
QString BreakableText(const QString& text) {
  QString shown;
  shown.reserve(text.size());
  qsizetype word_start = 0;
  for (qsizetype i = 0; i <= text.size(); ++i) {
    if (i < text.size() && !text[i].isSpace()) continue;
    const QStringView word = QStringView(text).mid(word_start, i - word_start);
    if (word.size() > kLongestWholeWord) {
      for (qsizetype k = 0; k < word.size(); ++k) {
        if (k > 0 && !word[k].isLowSurrogate()) shown += QChar(0x200B);
        shown += word[k];
      }
    } else {
      shown += word;
    }
    if (i < text.size()) shown += text[i];
    word_start = i + 1;
  }
  return shown;
}

// The application's message box. Like the platform's own boxes, it is wide
// enough for its caption and shows the whole of its text.
class ApplicationBox final : public QMessageBox {
 public:
  ApplicationBox(Icon icon, const QString& caption, const QString& text, QWidget* owner)
      : QMessageBox(icon, caption, BreakableText(text), Ok, owner) {
    setTextFormat(Qt::PlainText);
    // The window manager draws the caption in its own font, beside an icon
    // and three buttons; a bold 13-pixel font is about as wide as its fonts.
    // Qt sizes a box by its contents alone, so the row of buttons, which
    // spans the box, holds the caption's room.
    QFont caption_font = font();
    caption_font.setPixelSize(13);
    caption_font.setBold(true);
    const int caption_width = QFontMetrics(caption_font).horizontalAdvance(caption) + kCaptionRoom;
    if (auto* buttons = findChild<QDialogButtonBox*>()) {
      const QMargins margins = layout() != nullptr ? layout()->contentsMargins() : QMargins();
      buttons->setMinimumWidth(caption_width - margins.left() - margins.right());
    }
  }

 private:
  static constexpr int kCaptionRoom = 120;
};

// While the toolkit starts, everything written to stderr is held back: a
// platform that cannot start says so in several lines, some of them past
// the toolkit's message handler (libwayland writes its own), and then
// aborts. Once the window can be shown, what was held goes out whole.
const char* g_program = "passport";
#if !defined(_WIN32)
int g_held_stderr = -1;   // where stderr went while the toolkit started
int g_saved_stderr = -1;  // stderr itself
DisplayFacts* g_display_facts = nullptr;

constexpr int kDeathSignals[] = {SIGABRT, SIGSEGV, SIGBUS, SIGILL, SIGFPE};
struct sigaction g_death_actions[std::size(kDeathSignals)];

// Puts stderr back and writes out what was held; safe in a signal handler.
void PourOutHeld() {
  ::dup2(g_saved_stderr, STDERR_FILENO);
  char buffer[4096];
  off_t at = 0;
  for (ssize_t got; (got = ::pread(g_held_stderr, buffer, sizeof buffer, at)) > 0; at += got) {
    for (ssize_t done = 0; done < got;) {
      const ssize_t wrote = ::write(STDERR_FILENO, buffer + done, static_cast<size_t>(got - done));
      if (wrote <= 0) return;
      done += wrote;
    }
  }
}

// A crash while the toolkit starts must not take its own report with it.
void DiedWhileStarting(int signal) {
  PourOutHeld();
  ::raise(signal);  // the handler was reset: the crash goes on as it came
}

void HoldStandardError() {
  std::fflush(stderr);
  g_held_stderr = ::memfd_create("passport-start", MFD_CLOEXEC);
  if (g_held_stderr < 0) return;  // then it goes out as it comes
  g_saved_stderr = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
  if (g_saved_stderr < 0 || ::dup2(g_held_stderr, STDERR_FILENO) < 0) {
    if (g_saved_stderr >= 0) ::close(g_saved_stderr);
    ::close(g_held_stderr);
    g_held_stderr = -1;
    return;
  }
  struct sigaction action {};
  action.sa_handler = DiedWhileStarting;
  action.sa_flags = SA_RESETHAND | SA_NODEFER;
  sigemptyset(&action.sa_mask);
  for (std::size_t i = 0; i < std::size(kDeathSignals); ++i) {
    ::sigaction(kDeathSignals[i], &action, &g_death_actions[i]);
  }
#if defined(PASSPORT_SANITIZED)
  // A sanitizer ends the process after its report without a signal.
  __sanitizer_set_death_callback(PourOutHeld);
#endif
}

void ReleaseStandardError(bool replay) {
  if (g_held_stderr < 0) return;
  std::fflush(stderr);
#if defined(PASSPORT_SANITIZED)
  __sanitizer_set_death_callback(nullptr);
#endif
  for (std::size_t i = 0; i < std::size(kDeathSignals); ++i) {
    ::sigaction(kDeathSignals[i], &g_death_actions[i], nullptr);
  }
  if (replay) {
    PourOutHeld();
  } else {
    ::dup2(g_saved_stderr, STDERR_FILENO);
  }
  ::close(g_saved_stderr);
  ::close(g_held_stderr);
  g_held_stderr = -1;
}
#endif

void StartupMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type != QtFatalMsg) {
    // Into the held stderr, in order with what others write there.
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
    return;
  }
  // The toolkit would abort with a core dump and advise reinstalling; the
  // user gets one line that names what is missing, and the exit code of a
  // failed start.
#if !defined(_WIN32)
  ReleaseStandardError(false);
  const std::string why = g_display_facts != nullptr ? WhyNoDisplay(*g_display_facts) : "";
#else
  (void)message;  // the toolkit's advice to reinstall, which would not help
  const std::string why = "the toolkit's platform plugin cannot start";
#endif
  std::fprintf(stderr, "%s: no display to show the window on (%s)\n", g_program, why.c_str());
  std::_Exit(1);
}

#if !defined(_WIN32)
// The folder the toolkit will take its platform plugins from. Before the
// application object exists the toolkit has not yet read a qt.conf beside
// the program, as a bundled copy of the program carries one, so it is read
// here as the toolkit will read it.
std::string PlatformPluginFolder() {
  const QFileInfo program(QStringLiteral("/proc/self/exe"));
  const QDir folder = QFileInfo(program.symLinkTarget()).absoluteDir();
  const QString conf = folder.filePath(QStringLiteral("qt.conf"));
  if (QFileInfo::exists(conf)) {
    const QSettings settings(conf, QSettings::IniFormat);
    const QString plugins = settings.value(QStringLiteral("Paths/Plugins")).toString();
    if (!plugins.isEmpty()) {
      return QDir::cleanPath(folder.absoluteFilePath(plugins)).toStdString() + "/platforms";
    }
  }
  return QLibraryInfo::path(QLibraryInfo::PluginsPath).toStdString() + "/platforms";
}
#endif

// MS Sans Serif's stand-in of |pixel_size| pixels at its own width.
QFont StandInFont(int pixel_size, bool bold) {
  // The stand-in is asked for by name first: the widths it is matched to
  // are its own, and looking for MS Sans Serif, which a Linux desktop never
  // has, made the font database search its fallbacks at every start. Where
  // it is missing, MS Sans Serif's other look-alikes stand in (see the
  // substitutions), matched alike.
  QFont font;
  font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("MS Sans Serif")});
  font.setPixelSize(pixel_size);
  font.setWeight(bold ? QFont::Bold : QFont::Normal);
  font.setStretch(QFont::Unstretched);
  font.setStyle(QFont::StyleNormal);
  font.setUnderline(false);
  font.setStrikeOut(false);
  font.setResolveMask(QFont::AllPropertiesResolved);
  // Every character a box takes or a caption holds is in Windows-1251, and
  // every stand-in has all of them, so no character is looked for in another
  // font; asking fontconfig for the fallback fonts at each first use of a
  // script cost a tenth of the start-up.
  font.setStyleStrategy(QFont::NoFontMerging);
  return font;
}

}  // namespace

QFont DescriptionFont(int pixel_size, bool bold) {
  QFont font = StandInFont(pixel_size, bold);
  // The stand-in drawn as wide as MS Sans Serif, whose captions the labels'
  // widths are: Liberation Sans's bold runs narrower than MS Sans Serif's.
  // Measured once for each height and weight: a face at each stretch tried
  // costs the font engine a face of its own.
  static std::map<std::pair<int, bool>, int> matched;
  auto found = matched.find({pixel_size, bold});
  if (found == matched.end()) {
    const int stretch = caption_fit::MatchingStretch(
        pixel_size, bold, [&font](const form::Component& label, int trial) {
          font.setStretch(trial);
          return QFontMetrics(font)
              .boundingRect(0, 0, 2000, 2000, Qt::AlignLeft,
                            QString::fromUtf16(label.caption.data(),
                                               static_cast<qsizetype>(label.caption.size())))
              .width();
        });
    found = matched.emplace(std::pair{pixel_size, bold}, stretch).first;
  }
  font.setStretch(found->second);
  return font;
}

ToolkitStart::ToolkitStart(char* program) : argv_{program, nullptr} {
  const char* slash = std::strrchr(program, '/');
  g_program = slash != nullptr ? slash + 1 : program;
#if !defined(_WIN32)
  g_display_facts = new DisplayFacts(ThisProcessDisplayFacts(PlatformPluginFolder()));
  // The toolkit tries these in turn, as it does any list the desktop sets.
  ::setenv("QT_QPA_PLATFORM", PlatformsToTry(*g_display_facts).c_str(), 1);
  HoldStandardError();
#endif
  qInstallMessageHandler(StartupMessage);
}

void ToolkitStart::Started() {
  qInstallMessageHandler(nullptr);
#if !defined(_WIN32)
  ReleaseStandardError(true);
  delete g_display_facts;
  g_display_facts = nullptr;
#endif
}

// Qt reads its own options (-reverse, -qwindowtitle, -style and more) from
// the arguments it is given; the program has no command line, so none of
// them may change the window.
PassportApplication::PassportApplication(int& /*argc*/, char** argv)
    : ToolkitStart(argv[0]), QApplication(argc_, argv_) {
  Started();
  title_ = QString::fromStdU16String(ApplicationTitle(applicationFilePath().toStdU16String()));
  // The class name of the windows (WM_CLASS) carries the title; the display
  // name stays unset so that no window title gets the program's name added.
  setApplicationName(title_);
  // On Wayland the window is known by this name (its app_id), which ties it
  // to the desktop entry's name and icon.
  setDesktopFileName(QStringLiteral("org.example.WorkPassport"));
  // The window's font was drawn in MS Sans Serif; where it is missing, its
  // metric look-alikes stand in.
  QFont::insertSubstitutions(
      QStringLiteral("MS Sans Serif"),
      {QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Liberation Sans"),
       QStringLiteral("Arial"), QStringLiteral("sans-serif")});
  // The program's one window uses this font wherever it sets no other, so it
  // is the application's: the controls are laid out once, in it.
  setFont(WindowFont());
  // The toolkit's own texts (a box's context menu, a message box's button)
  // are Russian like the program's, whatever the locale says; only the
  // runtime's failure texts stay English.
  auto* translator = new QTranslator(this);
  if (translator->load(QStringLiteral("qtbase_ru"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    installTranslator(translator);
  }
  // The program does all its work on one thread; the toolkit's drawing
  // would otherwise start a pool of helpers to fill large areas.
  QThreadPool::globalInstance()->setMaxThreadCount(1);
}

PassportApplication* PassportApplication::instance() {
  return static_cast<PassportApplication*>(QCoreApplication::instance());
}

int PassportApplication::MessageBox(const QString& text, const QString& caption,
                                    std::uint32_t flags) {
  if (message_box_hook_) return message_box_hook_(text, caption, flags);
  QWidget* owner = (flags & kMbTaskModal) ? nullptr : activeWindow();
  ApplicationBox box(IconFor(flags), caption, BoxLines(text), owner);
  box.setWindowModality(Qt::ApplicationModal);
  box.exec();
  return 1;  // IDOK: the box has no other button.
}

void PassportApplication::HandleException(const std::exception& failure) {
  if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
  if (QWidget* grabber = QWidget::keyboardGrabber()) grabber->releaseKeyboard();
  MessageBox(FromWindows1251(ExceptionDisplayText(failure.what())), title_, passport::kMbIconError);
}

int PassportApplication::Run(const WindowFactory& create_main_window, int show_command) {
  std::unique_ptr<QWidget> main_window;
  // Whatever the failure, even one that is no standard exception, the
  // runtime's box reports it and the program ends with 1.
  const auto report = [this](const std::u16string& class_name, const char* message) {
    MessageBox(QString::fromStdU16String(StartupFailureText(
                   class_name, QFileInfo(applicationFilePath()).fileName().toStdU16String(),
                   PASSPORT_CALLER_ADDRESS(), message)),
               QString::fromStdU16String(std::u16string(kApplicationErrorCaption)),
               passport::kMbIconError | kMbTaskModal);
    return 1;
  };
  try {
    main_window = create_main_window();
  } catch (const std::exception& failure) {
    return report(ExceptionClassName(failure), failure.what());
  } catch (...) {
    return report(CurrentExceptionClassName(), "");
  }
  switch (WindowStartFor(show_command)) {
    case WindowStart::kMinimized:
      main_window->setAttribute(Qt::WA_ShowWithoutActivating);
      main_window->showMinimized();
      break;
    case WindowStart::kMaximized:
      main_window->showMaximized();
      break;
    case WindowStart::kNormal:
      main_window->show();
      break;
  }
  SetIconName(main_window.get(), title_);
  return exec();
}

bool PassportApplication::notify(QObject* receiver, QEvent* event) {
  // The last guard: nothing may unwind through the toolkit's event loop.
  bool handled = false;
  RunHandler([&] { handled = QApplication::notify(receiver, event); },
             [this](const std::exception& failure) { HandleException(failure); });
  return handled;
}
