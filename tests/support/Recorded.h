// The first or the last of what a test recorded (boxes shown, banners, commands sent, log lines): when
// nothing was recorded the test fails at the caller's line and gets a default-made element, instead of
// reading past the end of an empty list and taking the whole test program down with it.
#pragma once

#include <gtest/gtest.h>

#include <source_location>

template <typename List>
typename List::value_type lastOf(const List& list, std::source_location at = std::source_location::current())
{
    if (list.empty()) {
        ADD_FAILURE_AT(at.file_name(), int(at.line())) << "nothing was recorded: there is no last element";
        return {};
    }
    return list.back();
}

template <typename List>
typename List::value_type firstOf(const List& list, std::source_location at = std::source_location::current())
{
    if (list.empty()) {
        ADD_FAILURE_AT(at.file_name(), int(at.line())) << "nothing was recorded: there is no first element";
        return {};
    }
    return list.front();
}
