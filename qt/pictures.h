// The window's pictures as pixels, made at build time from window/resources.
#ifndef QT_PICTURES_H_
#define QT_PICTURES_H_

/// The banner's pixels, QImage::Format_RGB32, rows top down without padding.
extern const unsigned char kBannerPixels[];
extern const int kBannerPixelsWidth;
extern const int kBannerPixelsHeight;

/// The window's icon, QImage::Format_ARGB32, rows top down without padding.
extern const unsigned char kIconPixels[];
extern const int kIconPixelsWidth;
extern const int kIconPixelsHeight;

#endif  // QT_PICTURES_H_
