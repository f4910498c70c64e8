// Force-included (-include view/gl_recording.h) where the view's drawing is
// compiled for the scene recorder instead of an OpenGL library: every GL and
// GLU call the drawing makes goes to view/gl_recorder.h, which keeps GL's
// state the way the fixed-function pipeline does and records what is drawn.
// The GL headers come first, so that their declarations stay as they are and
// only the calls are renamed.
#pragma once

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>

#include "view/gl_recorder.h"

#define glBegin glimbo::view::recording::Begin
#define glEnd glimbo::view::recording::End
#define glVertex3f glimbo::view::recording::Vertex3f
#define glColor3f glimbo::view::recording::Color3f
#define glLineWidth glimbo::view::recording::LineWidth
#define glPointSize glimbo::view::recording::PointSize
#define glShadeModel glimbo::view::recording::ShadeModel
#define glPolygonMode glimbo::view::recording::PolygonMode
#define glClear glimbo::view::recording::Clear
#define glClearColor glimbo::view::recording::ClearColor
#define glEnable glimbo::view::recording::Enable
#define glDisable glimbo::view::recording::Disable
#define glPushAttrib glimbo::view::recording::PushAttrib
#define glPopAttrib glimbo::view::recording::PopAttrib
#define glLightfv glimbo::view::recording::Lightfv
#define glViewport glimbo::view::recording::Viewport
#define glGetIntegerv glimbo::view::recording::GetIntegerv
#define glGetString glimbo::view::recording::GetString
#define glGetError glimbo::view::recording::GetError
#define glMatrixMode glimbo::view::recording::MatrixMode
#define glLoadIdentity glimbo::view::recording::LoadIdentity
#define glPushMatrix glimbo::view::recording::PushMatrix
#define glPopMatrix glimbo::view::recording::PopMatrix
#define glOrtho glimbo::view::recording::Ortho
#define glRotatef glimbo::view::recording::Rotatef
#define gluLookAt glimbo::view::recording::LookAt
#define glEnableClientState glimbo::view::recording::EnableClientState
#define glDisableClientState glimbo::view::recording::DisableClientState
#define glVertexPointer glimbo::view::recording::VertexPointer
#define glDrawArrays glimbo::view::recording::DrawArrays
// Buffer objects: the recorder reports GL 1.1, which has none, so the
// drawing never calls these; they only have to exist.
#define glGenBuffers glimbo::view::recording::GenBuffers
#define glDeleteBuffers glimbo::view::recording::DeleteBuffers
#define glBindBuffer glimbo::view::recording::BindBuffer
#define glBufferData glimbo::view::recording::BufferData
#define glBufferSubData glimbo::view::recording::BufferSubData
