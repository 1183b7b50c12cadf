// The maker's mark, drawn over the frame's whole bounds in kDim.
#pragma once

#include "ui/frame.h"

namespace plok::look {

class Mark : public ui::Frame {
  public:
    void draw(ui::Canvas& canvas) override;
};

} // namespace plok::look
