// The main window's one description, made at build time from tform1.ui so that
// both windows are built from the same table and neither keeps a copy.
#ifndef WINDOW_FORM_DESCRIPTION_H_
#define WINDOW_FORM_DESCRIPTION_H_

#include <span>
#include <string_view>

namespace form {

/// What a component is, in the original platform's terms.
enum class Kind {
  kLabel,
  kEdit,
  kMemo,
  kRadioButton,
  kCheckBox,
  kRadioGroup,
  kPanel,
  kPageControl,
  kPage,
  kImage,
  kButton,
};

/// The five fonts of the window; all but the window font are set on the
/// component itself.
enum class Font {
  kWindow,     ///< MS Sans Serif, height -11
  kBold10,     ///< MS Sans Serif, height -13, bold
  kBold8,      ///< MS Sans Serif, height -11, bold
  kBold8Red,   ///< MS Sans Serif, height -11, bold, red
  kRegular10,  ///< MS Sans Serif, height -13
};

/// The font's height in pixels at 96 dpi (the character height, without the
/// internal leading).
constexpr int PixelHeight(Font font) {
  return font == Font::kBold10 || font == Font::kRegular10 ? 13 : 11;
}
constexpr bool IsBold(Font font) {
  return font == Font::kBold10 || font == Font::kBold8 || font == Font::kBold8Red;
}

/// One of the window's components, as the description gives it. Places are
/// 96-dpi pixels in the client area of the container; a page has no place of
/// its own (all zero): it fills its page control's display area.
struct Component {
  Kind kind;
  std::string_view name;
  /// "Form1" for the window's own children.
  std::string_view container;
  int left, top, width, height;
  /// Within the container, from 0; -1 when the component takes no focus.
  int tab_order;
  /// A page's tab caption, a label's or button's text; empty for the rest.
  std::u16string_view caption;
  Font font;
  bool visible;
  /// A radio group's columns; 1 for every other kind.
  int columns;
  /// What a screen reader says for the component, and what more it tells.
  std::u16string_view accessible_name;
  std::u16string_view accessible_description;
  /// The label whose caption stands for a box on the screen; empty for the rest.
  std::string_view label;
};

/// The window itself.
struct WindowDescription {
  std::string_view name;
  std::u16string_view caption;
  /// Its place on the screen and its outer size, frame included.
  int left, top, outer_width, outer_height;
  /// The laid-out content, which the client area shows or scrolls.
  int content_width, content_height;
};

/// The window's components in the order they are created.
std::span<const Component> Components();

/// The window.
const WindowDescription& Window();

/// The component named |name|, or nullptr.
const Component* Find(std::string_view name);

}  // namespace form

#endif  // WINDOW_FORM_DESCRIPTION_H_
