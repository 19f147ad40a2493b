#pragma once
// The Turtle of the module's LV2 plug-in, written from the plug-in's own controls and presets
// by an instance of the module (the build's bundle tool loads the built module and calls the
// exported entry point below), so that the bundle says what the code does.
//
// Threads: a tool's one thread.

#include <cstdint>

extern "C"
{
    // Writes "<stem>.ttl" (the plug-in and its ports) and "<stem>-presets.ttl" (its factory
    // presets) into folder, where the binary's file name is binary and stem is that name
    // without ".so"; copies the plug-in's manifest entries (Turtle statements, no prefixes
    // beyond lv2:, rdfs: and pset:) into manifest, cut to size - 1. Answers the full length of
    // the entries, or -1 with a line on standard error.
    __attribute__((visibility("default"))) int32_t
    ZephalLV2_WriteTurtle(const char* folder, const char* binary, char* manifest, int32_t size);
}
