// The OpenGL view that fills the main window's client area; the panels of
// the window lie over it as its children. It keeps one rendering context
// for the window's whole life and draws only when a handler asks: at
// creation, on a resize, and through the commands below. Paint requests
// show the last frame and draw nothing.
//
// A point cloud of more points than one part (kPointsPerPart), and a bar
// chart of more bars than one part (kBarsPerPart), are drawn a part at a
// time, the window's events handled between the parts, and shown only when
// whole (view/frame_in_parts.h). The next frame asked for gives up the one
// still being drawn.
#pragma once

#include <QOpenGLWidget>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <string>

#include "stats/sample_store.h"
#include "view/frame_in_parts.h"
#include "view/part_sizes.h"
#include "view/pixel_format.h"
#include "view/point_buffer.h"
#include "view/surface_platform.h"
#include "view/vector_frame.h"
#include "view/viewing.h"

namespace glimbo::view {

class GlView : public QOpenGLWidget {
  Q_OBJECT
public:
  // Chooses and sets the pixel format at once. When that fails the error box
  // has been shown, the surface is given back, and the view stays black:
  // every command below then does nothing.
  GlView(const glimbo::stats::SampleStore& store, const ErrorBox& showError,
         QWidget* parent = nullptr);
  ~GlView() override;

  // The context exists, is set up and has not been released.
  bool Bound() const;
  // The pixel format was set at creation. Without it the view never binds,
  // and a window must not take it: see view/gl_probe.h.
  bool HasPixelFormat() const { return hasPixelFormat_; }

  // Each clears and draws a whole frame without presenting it; a frame of
  // more than one part begins a frame in parts, which presents itself when
  // whole.
  void DrawScatter();
  void DrawHistogram();
  // The bar chart when the store's HistogramView is set, else the point cloud.
  void RedrawCurrentView();
  // Shows the last drawn frame in the window; a frame in parts shows when
  // it is whole.
  void Present();
  // A frame is being drawn in parts.
  bool FramePending() const { return frame_.Pending(); }
  // Draws the rest of the frame in parts at once and presents it.
  void FinishFrame();
  // The frame on show as a vector file (view/vector_frame.h), drawn again
  // afterwards, at once; false with the reason when there is no view or it
  // fails. It records the orientation in force: a caller finishes a frame
  // in parts first, which the redraw would give up.
  bool RecordVectorFrame(VectorFormat format, std::string& bytes, std::string& reason);
  // The store's points changed: the next frame of the cloud takes them to
  // GL anew.
  void ForgetPoints();

  // One rotation step of the current orientation.
  void TurnOneStep();
  // Back to the saved orientation, which stays saved.
  void ResetOrientation();

  // Viewport and projection for the window's outer size (in window pixels),
  // one more saved orientation, the current view redrawn and presented. The
  // view runs it itself whenever its size changes; the window runs it when
  // only the window manager's decoration changes.
  void FormResize(int outerWidth, int outerHeight);
  // The window's outer size, which the viewport is made from, as the
  // window reads it (ui/decoration_watcher.h); without one it is the
  // window's client size.
  void SetOuterSizeSource(std::function<QSize()> outerSize);
  // The start-up's frame drawn again in the viewport of an outer size that
  // the window manager's first decoration completed, with no orientation
  // saved: unlit as long as it is still the only frame.
  void CompleteStartUpViewport(int outerWidth, int outerHeight);
  // Stops using the context and the surface for good; later calls do
  // nothing more.
  void FormClose();

  // Entries on GL's model-view stack; 0 while unbound.
  int ModelViewStackDepth();
  // The viewport in force, in frame-buffer pixels.
  Viewport CurrentViewport() const { return viewport_; }
  // The outer size the viewport was last made from.
  QSize ViewedOuterSize() const { return viewedOuter_; }

  // For tests: the points and the bars of one part, and parts held back (a
  // frame in parts then stays pending after its first part until let go).
  void SetPointsPerPart(uint32_t points) { pointsPerPart_ = points == 0 ? 1 : points; }
  void SetBarsPerPart(uint64_t bars) { barsPerPart_ = bars == 0 ? 1 : bars; }
  void HoldParts(bool held);

signals:
  // A frame in parts began (true), or was presented or given up (false).
  void DrawingInParts(bool drawing);

protected:
  void initializeGL() override;
  void resizeGL(int width, int height) override;
  void paintGL() override;

private:
  void FinishCreation();
  void TakeFirstFrame();
  // The context current with the widget's frame buffer bound, while bound.
  bool MakeCurrent();
  // The same, with the view's viewport, which Qt may have reset, put back.
  bool MakeCurrentInViewport();
  void RestoreViewport();
  QSize OuterSize() const;
  FrameTarget Target() const;
  // The next part of the frame in parts, with the context current; the
  // whole frame is presented.
  void DrawPart(uint64_t units);
  // Points or rows of bars in one part of the frame in parts.
  uint64_t PartSize() const;
  void ContinueFrame();
  void AbandonFrame();

  const glimbo::stats::SampleStore& store_;
  // The surface: this widget, while the view uses it.
  QOpenGLWidget* DC = nullptr;
  // The context the widget made, once the view has adopted it.
  QOpenGLContext* RC = nullptr;
  bool hasPixelFormat_ = false;
  // The context exists but the clear colour, the first resize and the light
  // wait for the widget's frame buffer, which Qt makes after initializeGL.
  bool creationPending_ = false;
  std::function<QSize()> outerSize_;
  // Qt resets the viewport before each paint; the view's own is put back.
  Viewport viewport_;
  // The window's outer size when the viewport was made.
  QSize viewedOuter_;
  // Only the start-up's frame has been drawn so far.
  bool onlyFirstFrame_ = false;
  // The cloud's points on the GL side, in the view's context.
  PointBuffer points_;
  FrameInParts frame_;
  uint32_t pointsPerPart_ = kPointsPerPart;
  uint64_t barsPerPart_ = kBarsPerPart;
  // Frames drawn at once, whatever their size: the unlit first frame, whose
  // state holds only while it is drawn, and the redraw after a recording.
  bool wholeFramesOnly_ = false;
  bool partsHeld_ = false;
  // Runs the next part once the waiting events are handled.
  QTimer nextPart_;
};

}  // namespace glimbo::view
