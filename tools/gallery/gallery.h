// A sample frame tree that shows the editor's look on one 1000 x 680 page: the palette, both
// fonts at several sizes, both faces, every canvas primitive and both marks.
#pragma once

#include "editor/look/mark.h"
#include "editor/look/wordmark.h"
#include "ui/frame.h"

namespace plok::gallery {

// A raised panel with a teal title; contents draws the rest in the section's coordinates.
class Section : public ui::Frame {
  public:
    using Contents = void (*)(ui::Canvas& canvas, float width, float height);
    Section(const char* title, Contents contents) : title_(title), contents_(contents) {}
    void draw(ui::Canvas& canvas) override;

  private:
    const char* title_;
    Contents contents_;
};

// The two marks as frames of their own, with their names under them.
class MarkSection : public Section {
  public:
    MarkSection();
    void resized() override;

  private:
    look::Wordmark wordmark_;
    look::Mark mark_;
};

// The page: a header like the editor's, and the sections below it.
class Gallery : public ui::Frame {
  public:
    Gallery();
    void draw(ui::Canvas& canvas) override;
    void resized() override;

  private:
    look::Wordmark wordmark_;
    look::Mark mark_;
    Section palette_;
    Section fonts_;
    Section faces_;
    Section primitives_;
    MarkSection marks_;
};

} // namespace plok::gallery
