#include "documents/note.h"

namespace scenario::documents {

textio::TabellaRighe tabella_note() {
  return textio::tabella_da_righe({
      "Questo scenario fa parte di una serie che segue per intero un turno del personale di macchina del "
      "deposito",
      "di Vela: il treno 40318 è la corsa centrale della giornata, tra il ritorno da Sorpia e la ripresa "
      "serale.",
      "Il tracciato planimetrico e le altimetrie della linea seguono il profilo e le tabelle del fascicolo "
      "linee 114;",
      "stazioni e progressive chilometriche sono riprese dal fascicolo stesso, i segnali dagli schemi degli "
      "impianti,",
      "completati dove mancavano dati con quanto rilevato in cabina durante alcune corse di prova.",
      "",
      "Il treno è effettuato con due automotrici Ale 506/426 e due rimorchiate Le, come riportato in scheda "
      "treno.",
      "La massa bloccata può differire da quella reale, dato che il simulatore la ricava dal numero di "
      "vetture;",
      "il peso frenato è invece quello vero del materiale, e da esso deriva la percentuale di massa frenata "
      "del 120%.",
      "La sigla di composizione VS140B è copiata dal documento di servizio: nel simulatore ha solo valore "
      "indicativo.",
      "Il treno arriva da Sorpia; a Vela Ponentale avviene il cambio del personale ed è lì che lo scenario "
      "comincia.",
      "La partenza è in orario; lungo il percorso si incontrano i due rallentamenti dell'ordine allegato al "
      "treno.",
      "A Colle Ombra si entra sul binario deviato: va rispettata la velocità imposta dal segnale di "
      "protezione.",
      "La stazione di Vela Smistamento non è riprodotta come impianto vero e proprio: al suo posto si "
      "trovano due",
      "cartelli indicatori, all'inizio e alla fine del fascio: il treno vi transita senza fermarsi e così",
      "la tabella delle stazioni resta libera per le località dove il servizio viaggiatori c'è davvero.",
      "A Vela Gallesana sono presenti anche i segnali del binario di sinistra, che questo treno non "
      "percorre;",
      "a Borgo Tavella il segnale di partenza si trova in fondo al marciapiede, più avanti di quanto ci si "
      "aspetti.",
      "Alcuni orari di transito della scheda treno (bivi, segnali di protezione e cippo chilometrico) non "
      "compaiono",
      "nell'orario di servizio e sono stati calcolati dagli autori in base a velocità e percorrenze della "
      "linea;",
      "gli orari delle stazioni seguono invece fedelmente l'orario ufficiale. Buon viaggio a tutti!",
      "",
      "Gli autori dello scenario",
      "Posta elettronica: scenario.vela@example.org",
      "Segnalazioni e correzioni: segnalazioni@example.org",
  });
}

std::string nome_file_note(std::string_view nome_scenario, std::string_view numero_treno) {
  return std::string(nome_scenario) + "_" + std::string(numero_treno) + "_note.txt";
}

platform::FileToWrite file_note(const std::string& percorso) {
  return textio::file_tabella_righe(percorso, tabella_note());
}

}  // namespace scenario::documents
