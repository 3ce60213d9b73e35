/*
 * Every list here is an inline constexpr array of narrow string literals, so each has static
 * storage, one definition across translation units, and a length taken from its initialiser
 * (std::size gives the count, and entries can be added without touching any size). The accented
 * letters are stored as the bytes the source was saved with, so whoever turns them into text must
 * decode them the same way.
 */
#pragma once
// The words the demonstration clinic is made of: Brazilian names and places, the
// specialties, and the texts of its consultations.

namespace DemonstracaoTextos {

// Thirty names, the same count as the feminine list below, so a reader that indexes either list
// with the same range stays within bounds.
inline constexpr const char* NomesMasculinos[] = {
    "José", "João", "Antônio", "Francisco", "Carlos", "Paulo", "Pedro", "Lucas", "Luiz", "Marcos", "Luís", "Gabriel",
    "Rafael", "Daniel", "Marcelo", "Bruno", "Eduardo", "Felipe", "Raimundo", "Rodrigo", "Gustavo", "Mateus", "Thiago",
    "Sérgio", "Fábio", "Vinícius", "Leonardo", "Henrique", "Otávio", "Caio"};
inline constexpr const char* NomesFemininos[] = {
    "Maria", "Ana", "Francisca", "Antônia", "Adriana", "Juliana", "Márcia", "Fernanda", "Patrícia", "Aline", "Sandra",
    "Camila", "Amanda", "Bruna", "Jéssica", "Letícia", "Júlia", "Luciana", "Vanessa", "Mariana", "Gabriela", "Beatriz",
    "Larissa", "Débora", "Cláudia", "Helena", "Lúcia", "Sônia", "Renata", "Tatiane"};
// Forty surnames, kept apart from the first names so any first name can pair with any surname.
inline constexpr const char* Sobrenomes[] = {
    "Silva", "Santos", "Oliveira", "Souza", "Rodrigues", "Ferreira", "Alves", "Pereira", "Lima", "Gomes", "Costa",
    "Ribeiro", "Martins", "Carvalho", "Almeida", "Lopes", "Soares", "Fernandes", "Vieira", "Barbosa", "Rocha", "Dias",
    "Nascimento", "Andrade", "Moreira", "Nunes", "Marques", "Machado", "Mendes", "Freitas", "Cardoso", "Ramos",
    "Gonçalves", "Santana", "Teixeira", "Araújo", "Correia", "Monteiro", "Moura", "Cavalcanti"};
// Twenty street names; they carry no number, so a house number has to be added separately.
inline constexpr const char* Logradouros[] = {
    "Rua das Flores", "Avenida Brasil", "Rua São João", "Rua Sete de Setembro", "Avenida Getúlio Vargas",
    "Rua Tiradentes", "Rua XV de Novembro", "Avenida Santos Dumont", "Rua Dom Pedro II", "Rua Marechal Deodoro",
    "Rua Rui Barbosa", "Avenida JK", "Rua Duque de Caxias", "Rua Castro Alves", "Travessa Boa Vista",
    "Rua da Paz", "Avenida Independência", "Rua Padre Anchieta", "Rua Barão do Rio Branco", "Alameda dos Ipês"};
// Twelve neighbourhood names, none tied to a particular city.
inline constexpr const char* Bairros[] = {"Centro", "Jardim América", "Vila Nova", "Boa Vista", "Santa Mônica", "São José",
                                           "Jardim Europa", "Industrial", "Planalto", "Cidade Nova", "Alto da Glória", "Vila Rica"};
// Keeps each city with its two-letter state and postal prefix, so an address drawn from one entry
// never mixes a city with another state.
struct TCidade {
    const char* Nome;
    const char* Estado;
    int Cep;   // first five digits
};
// Ten cities. Cep is an int, so a prefix starting with zero would lose that digit when printed
// unpadded; every value listed has five digits, for example 13000 for Campinas.
inline constexpr TCidade Cidades[] = {{"Goiânia", "GO", 74000}, {"Anápolis", "GO", 75000}, {"Uberlândia", "MG", 38400},
                                      {"Belo Horizonte", "MG", 30100}, {"Campinas", "SP", 13000}, {"Ribeirão Preto", "SP", 14000},
                                      {"Curitiba", "PR", 80000}, {"Salvador", "BA", 40000}, {"Recife", "PE", 50000},
                                      {"Brasília", "DF", 70000}};
// Dentista marks the specialty whose professional gets the dental chart.
struct TEspecialidade {
    const char* Nome;
    bool Dentista;
};
// Eight specialties; Odontologia, the eighth and last, is the only one with Dentista set.
inline constexpr TEspecialidade Especialidades[] = {{"Clínica Geral", false}, {"Pediatria", false},   {"Cardiologia", false},
                                                    {"Ginecologia", false},   {"Dermatologia", false}, {"Ortopedia", false},
                                                    {"Oftalmologia", false},  {"Odontologia", true}};
// Twelve complaints. One is dental, but none is tied to a specialty here.
inline constexpr const char* Queixas[] = {
    "Dor de cabeça há três dias, pior no fim da tarde.", "Tosse seca e febre baixa desde ontem.",
    "Dor lombar após esforço físico.", "Cansaço e falta de ar ao subir escadas.", "Manchas avermelhadas no braço.",
    "Retorno para mostrar exames.", "Dor no joelho direito ao caminhar.", "Dor de dente ao mastigar alimentos frios.",
    "Visão embaçada para leitura.", "Consulta de rotina, sem queixas.", "Dor abdominal e azia após as refeições.",
    "Palpitações à noite."};
// Eight plans of care, one of them a dental procedure.
inline constexpr const char* Condutas[] = {
    "Orientado repouso e hidratação. Retorno se piorar.", "Solicitados hemograma e glicemia de jejum.",
    "Prescrito analgésico e fisioterapia.", "Encaminhado para eletrocardiograma.", "Aplicada restauração provisória.",
    "Exames normais. Manter acompanhamento anual.", "Orientada dieta leve e fracionada.",
    "Solicitada radiografia do joelho."};
// Six prescriptions, each with drug, strength and dosing in one line.
inline constexpr const char* Receitas[] = {
    "Dipirona 500 mg - 1 comprimido de 6/6 horas se dor ou febre.",
    "Amoxicilina 500 mg - 1 cápsula de 8/8 horas por 7 dias.",
    "Omeprazol 20 mg - 1 cápsula em jejum por 30 dias.",
    "Ibuprofeno 600 mg - 1 comprimido de 12/12 horas por 5 dias.",
    "Loratadina 10 mg - 1 comprimido ao dia por 10 dias.",
    "Paracetamol 750 mg - 1 comprimido de 8/8 horas se dor."};

} // namespace DemonstracaoTextos
