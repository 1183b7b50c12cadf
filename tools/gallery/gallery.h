// A sample frame tree that shows the editor's look on one 1000 x 680 page: the palette, both
// fonts at several sizes, both faces, every canvas primitive and both marks.
#pragma once

#include "editor/mark.h"
#include "editor/wordmark.h"
#include "ui/frame.h"

namespace plok::gallery {

class Section : public ui::Frame {
  public:
    explicit Section(const char* title) : title_(title) {}
    void draw(ui::Canvas& canvas) override;

  protected:
    virtual void drawContents(ui::Canvas& canvas) = 0;

  private:
    const char* title_;
};

class PaletteSection : public Section {
  public:
    PaletteSection() : Section("PALETTE") {}

  protected:
    void drawContents(ui::Canvas& canvas) override;
};

class FontSection : public Section {
  public:
    FontSection() : Section("FONTS") {}

  protected:
    void drawContents(ui::Canvas& canvas) override;
};

class FaceSection : public Section {
  public:
    FaceSection() : Section("FACES") {}

  protected:
    void drawContents(ui::Canvas& canvas) override;
};

class PrimitiveSection : public Section {
  public:
    PrimitiveSection() : Section("CANVAS") {}

  protected:
    void drawContents(ui::Canvas& canvas) override;
};

class MarkSection : public Section {
  public:
    MarkSection();
    void resized() override;

  protected:
    void drawContents(ui::Canvas& canvas) override;

  private:
    Wordmark wordmark_;
    Mark mark_;
};

// The page: a header like the editor's, and the sections below it.
class Gallery : public ui::Frame {
  public:
    Gallery();
    void draw(ui::Canvas& canvas) override;
    void resized() override;

  private:
    Wordmark wordmark_;
    Mark mark_;
    PaletteSection palette_;
    FontSection fonts_;
    FaceSection faces_;
    PrimitiveSection primitives_;
    MarkSection marks_;
};

} // namespace plok::gallery
