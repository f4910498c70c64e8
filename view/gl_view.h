// The OpenGL view that fills the main window's client area; the panels of
// the window lie over it as its children. It keeps one rendering context
// for the window's whole life and draws only when a handler asks: at
// creation, on a resize, and through the commands below. Paint requests
// show the last frame and draw nothing.
#pragma once

#include <QOpenGLWidget>
#include <functional>
#include <string>

#include "stats/sample_store.h"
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

  // Each clears and draws a whole frame without presenting it.
  void DrawScatter();
  void DrawHistogram();
  // The bar chart when the store's HistogramView is set, else the point cloud.
  void RedrawCurrentView();
  // Shows the last drawn frame in the window.
  void Present();
  // The frame on show as a vector file (view/vector_frame.h), drawn again
  // afterwards; false with the reason when there is no view or it fails.
  bool RecordVectorFrame(VectorFormat format, std::string& bytes, std::string& reason);
  // The store's points changed: the next frame of the cloud takes them to
  // GL anew.
  void ForgetPoints() { points_.Forget(); }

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
};

}  // namespace glimbo::view
