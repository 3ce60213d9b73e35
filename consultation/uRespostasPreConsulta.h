#pragma once

#include "app/uParametrosSql.h"
#include "platform/db/uConexao.h"
#include "uResultadoPreConsulta.h"

#include <QList>
#include <QString>

// How the pre-consultation dialog is opened.
enum class TAcaoPreConsulta {
    Visualizar = 0,   // the recorded answers, read-only
    Realizar = 1,     // the form's fields, values empty
    Editar = 3,       // the recorded answers, editable
};

// One row of the dialog's working table.
struct TLinhaPreConsulta {
    QString Posicao;   // the field's place; "0" for recorded answers
    QString Campo;
    QString Valor;     // at most 20 characters
};

// Data side of the pre-consultation dialog.
class TRespostasPreConsulta {
public:
    static constexpr int TamanhoValor = 20;

    TRespostasPreConsulta(TConexao& conexao, const TParametrosSQL& sessao);

    static bool MostrarConfirmar(TAcaoPreConsulta acao) { return acao != TAcaoPreConsulta::Visualizar; }
    static bool ValorEditavel(TAcaoPreConsulta acao) { return acao != TAcaoPreConsulta::Visualizar; }
    static bool MostrarPosicao(TAcaoPreConsulta acao) { return acao != TAcaoPreConsulta::Visualizar; }

    // The rows the dialog starts with.
    QList<TLinhaPreConsulta> Carregar(TAcaoPreConsulta acao, int ordemConsulta, int ordemFormulario);
    // "Confirmar": every row needs a value; then the answers and the done mark of the
    // consultation are written in one transaction. Viewing never writes (a refusal
    // without a message).
    TResultadoPreConsulta Confirmar(TAcaoPreConsulta acao, int ordemConsulta, const QList<TLinhaPreConsulta>& linhas);

private:
    TConexao& FConexao;
    const TParametrosSQL& FSessao;
};
