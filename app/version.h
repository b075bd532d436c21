// app/version.h — the version text the title screen and --version show.
#pragma once

constexpr char version_text[] = "2013-08-15-1195 snapshot";
