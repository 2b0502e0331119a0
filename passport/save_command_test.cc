/*
 * Runs the save command against an in-memory window and checks what it read, which boxes it showed
 * and which files it left. The window looks a control up by name in the field table, hands out the
 * value of a prepared passport and records the read; boxes are recorded instead of displayed. The
 * one-argument overload writes to the fixture's temporary current directory, so bare file names
 * suffice, while the refusal test passes its own layer to make the write fail.
 */
#include "passport/save_command.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <vector>

#include "passport/in_out_error.h"
#include "passport/test_support.h"

namespace passport {
namespace {

using testing::CompletePassport;
using testing::ReadFile;
using testing::W;

// A window made of a passport's values that counts every read.
class FakeWindow : public WindowOperations {
 public:
  explicit FakeWindow(WorkPassport values) : values_(std::move(values)) {}

  // The read is counted even under a wrong name, so a misspelt control also shows up as an extra
  // entry in reads. The empty string keeps the command going after the non-fatal expectation has
  // failed.
  std::string ReadText(std::string_view control) override {
    const FieldInfo* field = FindField(control);
    EXPECT_TRUE(field != nullptr && field->kind != FieldKind::kFlag) << control;
    ++reads[std::string(control)];
    EXPECT_TRUE(boxes.empty()) << "read after a box was shown";
    return field && field->text ? values_.*field->text : std::string();
  }
  bool ReadChecked(std::string_view control) override {
    const FieldInfo* field = FindField(control);
    EXPECT_TRUE(field != nullptr && field->kind == FieldKind::kFlag) << control;
    ++reads[std::string(control)];
    return field && field->flag ? values_.*field->flag : false;
  }
  int ShowMessageBox(std::string_view text, std::string_view caption,
                     std::uint32_t flags) override {
    boxes.push_back({std::string(text), std::string(caption), flags});
    return 1;
  }

  // The defaulted comparison lets a test compare the whole vector, so a missing, extra or
  // reordered box fails as well as a wrong text.
  struct Box {
    std::string text, caption;
    std::uint32_t flags;
    bool operator==(const Box&) const = default;
  };
  std::map<std::string, int> reads;
  std::vector<Box> boxes;

 private:
  WorkPassport values_;
};

void ExpectEveryControlReadOnce(const FakeWindow& window) {
  // The size shows that no control was left out, the counts that none was read twice; neither
  // check proves both.
  EXPECT_EQ(window.reads.size(), kFieldCount);
  for (const auto& [name, count] : window.reads) EXPECT_EQ(count, 1) << name;
}

class SaveCommandTest : public testing::TempDirTest {};

TEST_F(SaveCommandTest, IncompletePassportShowsTheErrorBoxAndWritesNothing) {
  // This is the name the passport would be saved under, so a write despite the errors would
  // replace the content.
  testing::WriteFile("550000.txt", "earlier");
  WorkPassport p = CompletePassport();
  p.Title.clear();
  p.tchjob.clear();
  FakeWindow window(p);
  Button1Click(window);
  const std::vector<FakeWindow::Box> boxes = {
      {W("\rНе задано название работы\rНе указана должность педагога-руководителя"),
       W("Ошибка: не заполнено одно из обязательных полей"), 0x10}};
  EXPECT_EQ(window.boxes, boxes);
  ExpectEveryControlReadOnce(window);
  EXPECT_EQ(ReadFile("550000.txt"), "earlier");
  // One entry means that nothing was created under another name either.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), {}), 1);
}

TEST_F(SaveCommandTest, FreshWindowGetsOneBoxListingAllProblems) {
  FakeWindow window{WorkPassport{}};
  Button1Click(window);
  ASSERT_EQ(window.boxes.size(), 1u);
  EXPECT_EQ(std::count(window.boxes[0].text.begin(), window.boxes[0].text.end(), '\r'), 17);
  EXPECT_TRUE(std::filesystem::is_empty(dir_));
}

TEST_F(SaveCommandTest, CompletePassportIsWrittenAndConfirmed) {
  // All three texts parse to 550000 (hexadecimal 86470 is 550000), yet the file name and the box
  // carry the text as typed, blank and sign included.
  const std::pair<std::string, std::string> ids[] = {
      {"550000", "550000"}, {" +550000", " +550000"}, {"$86470", "$86470"}};
  for (const auto& [id, file_id] : ids) {
    SCOPED_TRACE(id);
    WorkPassport p = CompletePassport();
    p.ID = id;
    FakeWindow window(p);
    Button1Click(window);
    const std::vector<FakeWindow::Box> boxes = {
        {W("Электронный паспорт работы сохранен в файле ") + file_id + ".txt",
         W("Результат сохранения электронного паспорта работы"), 0x40}};
    EXPECT_EQ(window.boxes, boxes);
    ExpectEveryControlReadOnce(window);
    const std::string file = ReadFile(file_id + ".txt");
    // 8 bytes are the version line with its CR LF; 30 are the 28 of the heading up to the
    // identifier, one byte per letter in Windows-1251, and the closing CR LF.
    EXPECT_EQ(file.substr(0, 8 + 30 + id.size()),
              "#v 1.0\r\n" + W("#Электронный паспорт работы ") + id + "\r\n");
  }
}

// A layer whose open is refused, as for a read-only file.
class RefusingLayer : public FileLayer {
 public:
  OpenResult Create(const char*) override { return {FileHandle{}, 5, {}}; }
  // Nothing follows a refused open.
  std::uint32_t Write(FileHandle, const char*, std::size_t) override { return Unexpected(); }
  std::uint32_t Flush(FileHandle) override { return Unexpected(); }
  std::uint32_t Close(FileHandle) override { return Unexpected(); }
  std::uint32_t Replace(const std::string&, const char*) override { return Unexpected(); }
  std::uint32_t Remove(const std::string&) override { return Unexpected(); }

 private:
  static std::uint32_t Unexpected() {
    ADD_FAILURE() << "a call after the refused open";
    return 0;
  }
};

TEST_F(SaveCommandTest, FileSystemFailureLeavesTheCommandWithoutResultBox) {
  FakeWindow window(CompletePassport());
  RefusingLayer layer;
  try {
    Button1Click(window, layer);
    FAIL() << "no failure left the command";
  } catch (const EInOutError& error) {
    EXPECT_EQ(error.code(), 5);
    EXPECT_STREQ(error.what(), "File access denied");
  }
  // The exception leaves after the snapshot but before the result box, so the reads are complete
  // and no box was shown.
  EXPECT_TRUE(window.boxes.empty());
  ExpectEveryControlReadOnce(window);

  // The next click runs the whole command afresh.
  FakeWindow again(CompletePassport());
  Button1Click(again);
  ASSERT_EQ(again.boxes.size(), 1u);
  EXPECT_EQ(again.boxes[0].flags, 0x40u);
}

}  // namespace
}  // namespace passport
