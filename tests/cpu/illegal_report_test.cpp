// Illegal instructions report through the error stack like any other message, though their
// text is only made when it is read: order, wrap-around and re-pushing stay the same.
#include "core_fixture.h"

using namespace vexa;

namespace {

struct IllegalReport : cpu_fixture {
    // Executes ILLEGAL at addr (the vector at 0x10 holds 0, where an RTE stands).
    static void illegal_at(uint32_t addr)
    {
        words(addr, {0x4AFC});
        korva_now().pc = addr;
        KORVA_step();
    }
};

TEST_F(IllegalReport, keeps_its_place_among_other_messages_when_the_stack_wraps)
{
    words(0, {0x4E73});
    korva_now().a[7] = 0x7FF00;
    KORVA_error_add("first");
    illegal_at(0x2000);
    KORVA_error_add("third");
    illegal_at(0x3000);
    illegal_at(0x4000);         // the fifth message: "first" is dropped
    KORVA_error_add("sixth");   // "Illegal pc:002002" is dropped
    EXPECT_EQ(errors(), (std::vector<std::string>{"sixth", "Illegal pc:004002", "Illegal pc:003002", "third"}));
    EXPECT_EQ(KORVA_error_get(), nullptr);
}

TEST_F(IllegalReport, popped_text_can_be_pushed_again)
{
    words(0, {0x4E73});
    korva_now().a[7] = 0x7FF00;
    illegal_at(0x2000);
    const char *popped = KORVA_error_get();
    KORVA_error_add("again: %s", popped);
    EXPECT_EQ(errors(), std::vector<std::string>{"again: Illegal pc:002002"});
}

}   // namespace
