// The few sizes of the desktop's style that the window's description was laid
// out by: a Windows page control's tab row and page, and the marks of radio
// buttons and check boxes. Everything else, and all the drawing, stays the
// style's own.
#ifndef QT_DESCRIBED_METRICS_H_
#define QT_DESCRIBED_METRICS_H_

class QWidget;

/// The page controls, radio buttons and check boxes in |client_area| keep the
/// description's sizes under whatever style the desktop sets.
void KeepDescribedMetrics(QWidget* client_area);

#endif  // QT_DESCRIBED_METRICS_H_
