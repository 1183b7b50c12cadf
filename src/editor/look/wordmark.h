// The product's word mark, PLOK, drawn over the frame's whole bounds in kInk.
#pragma once

#include "ui/frame.h"

namespace plok::look {

class Wordmark : public ui::Frame {
  public:
    void draw(ui::Canvas& canvas) override;
};

} // namespace plok::look
