#pragma once

class TConexao;
class TGerais;
class TParametrosSQL;
class TF_Principal;
class TLogAcesso;

// What every screen works with: the one connection, the helpers on it, the session
// record and the main window (agenda list, combos). Passed in, never global.
struct TContexto {
    TConexao& Conexao;
    TGerais& Gerais;
    TParametrosSQL& Sessao;
    TF_Principal* Principal = nullptr;
    // Who opened which patient's record; screens that open one record it when set.
    TLogAcesso* Log = nullptr;
};
