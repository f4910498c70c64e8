// Where the program's pictures live in its resources.
#pragma once

namespace glimbo::assets {

// 32 x 32 icon of the program, also the about button's picture.
inline constexpr char kProgramIcon[] = ":/assets/glimbo_icon.png";
// 25 x 22 picture of the screenshot button.
inline constexpr char kCamera[] = ":/assets/camera.png";
// 18 x 18 glyphs of the push buttons, each with its disabled look.
inline constexpr char kGlyphRetry[] = ":/assets/glyph_retry.png";
inline constexpr char kGlyphRetryDisabled[] = ":/assets/glyph_retry_disabled.png";
inline constexpr char kGlyphYes[] = ":/assets/glyph_yes.png";
inline constexpr char kGlyphYesDisabled[] = ":/assets/glyph_yes_disabled.png";
inline constexpr char kGlyphClose[] = ":/assets/glyph_close.png";
inline constexpr char kGlyphCloseDisabled[] = ":/assets/glyph_close_disabled.png";
// 222 x 233, 256 colours: the about window's picture.
inline constexpr char kAboutPicture[] = ":/assets/about_picture.bmp";

}  // namespace glimbo::assets
