#pragma once

#ifndef QUELVORA_VERSAO
#define QUELVORA_VERSAO "0.0.0.0"
#endif

// The program's version, as shown in the status bar and compared with published versions.
inline const char* VersaoAplicacao() { return QUELVORA_VERSAO; }

// Each executable of ours carries this stamp; GetBuildInfo reads it back from the file.
#define QUELVORA_CARIMBO_VERSAO() \
    extern "C" __attribute__((used)) const char quelvora_carimbo_versao[] = "QUELVORA_VERSAO=" QUELVORA_VERSAO
