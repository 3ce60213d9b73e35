#pragma once

#include "platform/db/uConexao.h"

#include <QImage>
#include <QString>

// The clinic's one-row parameter table: the switches that write at once and the
// sign-in and background pictures.
class TParametrosGerais {
public:
    struct TChaves {
        bool Obrigar_Queixas = false;
        bool Obrigar_Conduta = false;
        bool Checar_Versao = false;
        bool Obrigar_Versao = false;
        bool Forcar_Versao = false;
        bool Habilitar_Caixa_Atendimento = false;
    };

    explicit TParametrosGerais(TConexao& conexao) : FConexao(conexao) {}

    TChaves Ler();
    // Writes one switch; `coluna` must be one of the six above.
    void Gravar(const QString& coluna, bool ligado);
    static const QStringList& Colunas();

    // Largest file the chat sends, in MB (Tamanho_Max_Arquivo_Chat; 20 when unset).
    int TamanhoArquivoChat();
    void GravarTamanhoArquivoChat(int mb);
    // Longest a report's data source may run (seconds, 30 by default).
    int TempoLimiteRelatorio();
    void GravarTempoLimiteRelatorio(int segundos);

    // Stored picture text of Imagem_Login or Imagem_Fundo ("" when none).
    QString Imagem(const QString& coluna);
    // Stores a picture as PNG ("PNG", or no extension) or JPEG ("JPG", "JPEG").
    void GravarImagem(const QString& coluna, const QImage& imagem, const QString& extensao);
    void ApagarImagem(const QString& coluna);

private:
    static void ValidarColuna(const QString& coluna, const QStringList& permitidas);
    TConexao& FConexao;
};
