#pragma once

#include "uMover.h"
#include "uVersaoPrograma.h"
#include "uVerificacaoOnline.h"

#include <QObject>
#include <QPointer>
#include <QToolButton>
#include <functional>

class TF_Principal;

// This workstation's side of updates: the start-up check run by the main window's
// TimerAbertura, the mover kept in tmp/ under the data root, the three-state online
// indicator on the main window's background, and a downloaded package installed when
// the program ends.
class TAtualizacaoEstacao : public QObject {
    Q_OBJECT
public:
    struct TOpcoes {
        QString RaizDados;
        QString Executavel;          // the running program
        QStringList Argumentos;      // to start it again with
        QString ArquivoConfig;
        QString VersaoPropria;
        QByteArray ChavePublica;
    };
    TAtualizacaoEstacao(TF_Principal& principal, TOpcoes opcoes);

    // The start-up check (TimerAberturaTimer).
    void TimerAberturaTimer();
    // Copies the mover from beside the program into tmp/ when it is missing or differs.
    bool InstalarMover(const QString& origem);
    QString CaminhoMover() const;
    bool MoverExiste() const;
    // Leaves the instructions, starts the mover and ends the program. False (with the
    // message) when the mover is missing or cannot start.
    bool LancarMover(TInstrucoesMover::TOrigem origem);
    // A failure the mover left at its last run; shown once, and no forced installation
    // follows in this run.
    QString FalhaAnterior();
    // After an installation: when this program is not the version the mover installed,
    // the text to show (only the first time), and the mover is not started again for that
    // published version, or the program would update and restart forever.
    QString ConferirVersaoInstalada();

    // Ends the program after the mover started; tests replace it.
    std::function<void()> Terminar;
    // Shows the notice modally; tests replace it. Returns after it closes.
    std::function<void(const QString& novaVersao)> MostrarAviso;

    bool Atualizacao_OnLine = false;
    QToolButton* ImgAzul;
    QToolButton* ImgVerde;
    QToolButton* ImgVermelha;
    TVerificacaoOnline* Verificacao;

    static QString MensagemMoverAusente();

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void MontarIndicador();
    void Posicionar();
    void Mostrar(QToolButton* imagem, const QString& dica = QString());
    void NovaVersao(const TNovaVersao& versao, bool& continuar);
    void InstalarPendenteAoSair();
    bool RetornoPublicado();

    TF_Principal& FPrincipal;
    TOpcoes FOpcoes;
    bool FFalhouAntes = false;
    QString FNaoRepetir;   // the installed version this program did not start as
    QString FPacotePendente;
    QByteArray FAssinaturaPendente;
    QString FVersaoPendente;
};

// Attaches updates to the main window: reads the program's place and arguments.
TAtualizacaoEstacao* LigarAtualizacoes(TF_Principal& principal);
