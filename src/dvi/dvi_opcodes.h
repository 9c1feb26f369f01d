// DVI command bytes, and the format number of the files they make.
#pragma once

inline constexpr int dvi_format = 2;  // the id byte after pre and post_post

namespace dvi_op {
inline constexpr int set_char_127 = 127;
inline constexpr int set1 = 128, set4 = 131, set_rule = 132, put1 = 133, put4 = 136, put_rule = 137,
                     nop = 138, bop = 139, eop = 140, push = 141, pop = 142, right1 = 143, right4 = 146,
                     w0 = 147, w1 = 148, w4 = 151, x0 = 152, x1 = 153, x4 = 156, down1 = 157, down4 = 160,
                     y0 = 161, y1 = 162, y4 = 165, z0 = 166, z1 = 167, z4 = 170, fnt_num_0 = 171,
                     fnt_num_63 = 234, fnt1 = 235, fnt4 = 238, xxx1 = 239, xxx4 = 242, fnt_def1 = 243,
                     fnt_def4 = 246, pre = 247, post = 248, post_post = 249;
}  // namespace dvi_op
