// The command loop on crafted pages: its messages, the stack, movements and rules.
#include <gtest/gtest.h>

#include <functional>

#include "support/dvi_writer.h"
#include "support/messages.h"
#include "support/program_run.h"

using namespace test_support;

namespace {

// A document of one page whose commands `body` writes, in postamble mode.
std::vector<std::uint8_t> page(const std::function<void(dvi_writer&)>& body, int count0 = 1) {
    dvi_writer w;
    w.pre().bop(count0);
    body(w);
    w.eop();
    return w.post().bytes;
}

struct outcome {
    int status;
    std::string err;
    std::vector<std::vector<std::uint8_t>> frames;
};

outcome run(std::vector<std::uint8_t> dvi, std::vector<std::string> args = {}) {
    test_machine m;
    m.input.files["doc.dvi"] = std::move(dvi);
    m.input.keys = {13, 13, 13};
    args.push_back("doc");
    const int status = run_program(m, args);
    return {status, m.recording.err, m.recording.frames};
}

TEST(Interpreter, FatalCommands) {
    auto pushes = [](int n) {
        return page([n](dvi_writer& w) {
            for (int i = 0; i < n; ++i) w.push();
        });
    };
    std::vector<std::uint8_t> no_post;
    {
        dvi_writer w;
        w.pre().bop(1).eop();
        no_post = w.bytes;
    }
    const std::vector<std::pair<std::vector<std::uint8_t>, std::string>> rows = {
        {pushes(100), ""},
        {pushes(101), "stack overflow"},
        {page([](dvi_writer& w) { w.push().pop().pop(); }), "stack underflow"},
        {page([](dvi_writer& w) { w.op(dvi_op::pre); }), "PRE occurs within file"},
        {page([](dvi_writer& w) { w.op(dvi_op::post_post); }), "POST_POST with no preceding POST"},
        {page([](dvi_writer& w) { w.op(250); }), "250 is an undefined command"},
        {page([](dvi_writer& w) { w.op(255); }), "255 is an undefined command"},
        {page([](dvi_writer& w) { w.fnt_num(5); }), "font 5 undefined"},
        {page([](dvi_writer& w) { w.fnt(4, 0xFFFFFFFF); }), "font -1 undefined"},
        {page([](dvi_writer& w) { w.set_char(65); }), "Char 65 set before any font was selected"},
    };
    for (const auto& [dvi, message] : rows) {
        const auto o = run(dvi);
        EXPECT_EQ(o.status, 1);
        EXPECT_EQ(o.err, message.empty() ? "" : error_text(message));
    }
    // A file that ends where a command is expected, read in preamble mode.
    const auto o = run(no_post, {"-p"});
    EXPECT_EQ(o.err, error_text("-1 is an undefined command"));
}

TEST(Interpreter, PagesNotShownKeepTheirChecksButDrawNothing) {
    const auto underflow = page([](dvi_writer& w) { w.pop(); }, 7);
    EXPECT_EQ(run(underflow, {"-x", "1"}).err, error_text("stack underflow"));
    const auto undefined_font = page([](dvi_writer& w) { w.fnt_num(9).set_char(3).set_rule(100, 100); }, 7);
    const auto o = run(undefined_font, {"-x", "1"});
    EXPECT_EQ(o.err, "");
    EXPECT_TRUE(o.frames.empty());
}

// In preamble mode a page's fnt_def cut by the end of the file after its sizes names a
// font with an empty name, whose PK file is looked for and not found.
TEST(Interpreter, AFontDefinitionCutBeforeItsNameNamesNoFont) {
    dvi_writer w;
    w.pre().bop(1).op(dvi_op::fnt_def1).u(1, 0).u(4, 0).u(4, 655360).u(4, 655360);
    const auto o = run(w.bytes, {"-p"});
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err, error_text("PK file d:\\tex\\fonts\\pk\\240\\.pk could not be opened"));
}

TEST(Interpreter, EopBeforeAnyBop) {
    dvi_writer w;
    w.pre().eop();
    const auto o = run(w.bytes, {"-p"});
    EXPECT_EQ(o.err, error_text("EOP occurs before any BOP"));
}

TEST(Interpreter, RulesReachUpwardsFromTheRowAboveTheReferencePoint) {
    // At v = 0 a rule three pixels high lights screen rows 69 to 71 of the top band.
    const auto o = run(page([](dvi_writer& w) { w.put_rule(3 * v_unit, 5 * h_unit); }));
    ASSERT_EQ(o.frames.size(), 1u);
    for (int y = 0; y < 348; ++y) EXPECT_EQ(lit_in_row(o.frames[0], y), (y >= 69 && y <= 71) ? 5 : 0) << y;
    EXPECT_TRUE(frame_lit(o.frames[0], 0, 69));
    EXPECT_TRUE(frame_lit(o.frames[0], 4, 71));
}

TEST(Interpreter, RuleSizesRoundUp) {
    const auto o = run(page([](dvi_writer& w) {
        w.down(100 * v_unit).put_rule(1, 1);                    // one pixel
        w.down(100 * v_unit).put_rule(v_unit + 1, h_unit + 1);  // two by two
    }));
    ASSERT_EQ(o.frames.size(), 1u);
    EXPECT_EQ(lit_in_row(o.frames[0], 171), 1);
    EXPECT_EQ(lit_in_row(o.frames[0], 270), 2);
    EXPECT_EQ(lit_in_row(o.frames[0], 271), 2);
    EXPECT_EQ(lit_in_row(o.frames[0], 269), 0);
}

TEST(Interpreter, SetRuleAdvancesAndPutRuleDoesNot) {
    // set_rule with a height of 0 draws nothing and still moves on by its width.
    const auto o = run(page([](dvi_writer& w) {
        w.down(10 * v_unit);
        w.set_rule(0, 30 * h_unit).set_rule(v_unit, 10 * h_unit).put_rule(v_unit, 5 * h_unit);
        w.set_rule(v_unit, 2 * h_unit);
    }));
    ASSERT_EQ(o.frames.size(), 1u);
    const auto& f = o.frames[0];
    EXPECT_FALSE(frame_lit(f, 29, 81));
    EXPECT_TRUE(frame_lit(f, 30, 81));
    EXPECT_TRUE(frame_lit(f, 39, 81));
    EXPECT_TRUE(frame_lit(f, 44, 81));   // the put rule, columns 40 to 44
    EXPECT_FALSE(frame_lit(f, 45, 81));  // and the last set rule starts at 40 again
    EXPECT_EQ(lit_in_row(f, 81), 15);
}

TEST(Interpreter, StackRestoresPixelPositionsAsSaved) {
    // Movements inside push and pop leave no trace; x and z keep their values for x0, z0.
    const auto o = run(page([](dvi_writer& w) {
        w.move(dvi_op::w1, 3, 15 * h_unit).move(dvi_op::y1, 3, 40 * v_unit);
        w.push().op(dvi_op::w0).op(dvi_op::w0).op(dvi_op::y0).pop();
        w.put_rule(v_unit, h_unit);
        w.move(dvi_op::x1, 4, h_unit).op(dvi_op::x0).move(dvi_op::z1, 4, v_unit).op(dvi_op::z0);
        w.put_rule(v_unit, h_unit);
    }));
    ASSERT_EQ(o.frames.size(), 1u);
    EXPECT_TRUE(frame_lit(o.frames[0], 15, 40 + 71));
    EXPECT_TRUE(frame_lit(o.frames[0], 17, 42 + 71));
    EXPECT_EQ(lit_in_row(o.frames[0], 111) + lit_in_row(o.frames[0], 113), 2);
}

TEST(Interpreter, SpecialsOfAnyLengthAreStepped) {
    const auto o = run(page([](dvi_writer& w) {
        w.xxx(1, "color push red").xxx(4, std::string(70000, 'x'));
        w.put_rule(v_unit, h_unit);
    }));
    EXPECT_EQ(o.err, "");
    ASSERT_EQ(o.frames.size(), 1u);
    EXPECT_TRUE(frame_lit(o.frames[0], 0, 71));
    // A length past the end of the file leaves the reading at the end.
    const auto past_end = page([](dvi_writer& w) { w.op(dvi_op::xxx1 + 3).u(4, 0xFFFFFFF0u); });
    EXPECT_EQ(run(past_end).err, error_text("-1 is an undefined command"));
}

TEST(Interpreter, PageNumberIsTheLowSixteenBitsOfTheFirstCount) {
    EXPECT_EQ(run(page([](dvi_writer& w) { w.put_rule(1, 1); }, 65537), {"-x", "1"}).frames.size(), 1u);
    EXPECT_EQ(run(page([](dvi_writer& w) { w.put_rule(1, 1); }, -1), {"-x", "-1"}).frames.size(), 1u);
}

}  // namespace
