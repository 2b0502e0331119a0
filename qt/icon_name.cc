/*
 * Gives a window its icon text through Qt and, when running on X11, also writes the older Latin-1
 * property directly over xcb.
 */
#include "qt/icon_name.h"

#include <QGuiApplication>
#include <QString>
#include <QWidget>

#if defined(PASSPORT_HAVE_XCB)
#include <xcb/xcb.h>

#include <QtGui/qguiapplication_platform.h>
#endif

void SetIconName(QWidget* window, const QString& name) {
  window->setWindowIconText(name);
#if defined(PASSPORT_HAVE_XCB)
  // Qt sets only _NET_WM_ICON_NAME; WM_ICON_NAME is a Latin-1 STRING.
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  // On other platforms, such as Wayland, the interface is null and Qt's text is enough.
  if (x11 == nullptr || x11->connection() == nullptr) return;
  const QByteArray latin1 = name.toLatin1();
  xcb_change_property(x11->connection(), XCB_PROP_MODE_REPLACE,
                      static_cast<xcb_window_t>(window->winId()), XCB_ATOM_WM_ICON_NAME,
                      XCB_ATOM_STRING, 8, static_cast<uint32_t>(latin1.size()), latin1.constData());
  // xcb buffers requests, so without this the change could wait unsent.
  xcb_flush(x11->connection());
#endif
}
