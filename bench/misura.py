#!/usr/bin/env python3
"""Times the two programs against the floor of their job.

The floor (bench/pavimento.cc) writes the very files a program writes, into
a fresh folder, the safe way the programs do and nothing else: for each
file a new temporary in the folder, one write, a flush to the device
(fsync), a rename; then one flush of the folder.

(a) genera_scenario in a fresh folder, against the floor writing its six
    files;
(b) scenario compila on the largest scenario (bench/scenario_massimo.py),
    against the floor writing its three files;
(c) scenario decompila on the set (b) writes, against scenario compila of
    its texts (target: at most 3 times);
each pair run turn by turn (the order swapped every other time), the
medians of the runs compared. Beside them, for information: the same pairs
with every flush turned off (senza_fsync.so preloaded), cp of the six files
and cat of the three into a fresh folder, neither of which flushes.

Memory: the peak resident memory of (b) against that of compiling the
built-in texts, and that of scenario mostra --json on the largest plan.

Every program runs under bench/cronometro.cc, which times it and reads its
peak memory.

Usage: misura.py BUILD_DIR [--runs N]   exit status 1 when a target is missed
"""

import argparse
import os
import platform
import shutil
import statistics
import subprocess
import sys
import tempfile
from pathlib import Path

import scenario_massimo

RADICE = Path(__file__).resolve().parent.parent
NOME = "Vela_Colle Ombra"
TRENO = "40318"
FILE_GENERATORE = [
    f"{NOME}_{TRENO}_note.txt",
    f"{NOME}_{TRENO}_rallentamenti.txt",
    f"{NOME}_{TRENO}_scheda_treno.txt",
    f"{NOME}_linea.dat",
    f"{NOME}_{TRENO}.sim",
    f"{NOME}_{TRENO}.dat",
]
FILE_COMPILATI = FILE_GENERATORE[3:]

TARGET_GENERATORE = 1.2
TARGET_COMPILA = 1.3
TARGET_MEMORIA = 8 * 2**20  # bytes above the compile of the built-in texts
TARGET_MOSTRA = 32 * 2**20  # bytes of peak memory for the largest plan's JSON
TARGET_DECOMPILA = 3.0  # times the compile of the texts it gives back


class Programmi:
    def __init__(self, build):
        self.build = build
        self.bin = build / "bin"
        self.senza_fsync = dict(os.environ, LD_PRELOAD=str(build / "bench" / "senza_fsync.so"))
        self.risultato = None  # where cronometro writes, outside every timed folder


def esegui(programmi, comando, cartella, ambiente=None, uscita=None):
    """Runs one command under cronometro; returns (seconds, peak resident bytes)."""
    risultato = programmi.risultato
    processo = subprocess.run([str(programmi.bin / "cronometro"), str(risultato), *comando], cwd=cartella,
                              env=ambiente, stdin=subprocess.DEVNULL, stdout=uscita or subprocess.DEVNULL,
                              stderr=subprocess.PIPE)
    if processo.returncode != 0:
        sys.exit(f"{' '.join(comando)}: exit status {processo.returncode}\n"
                 f"{processo.stderr.decode(errors='replace')}")
    secondi, kib = risultato.read_text().split()
    risultato.unlink()
    return float(secondi), int(kib) * 1024


def elimina(*percorsi):
    """Removes a run's files once it is timed: 20 MB a file soon fill the disk."""
    for percorso in percorsi:
        if percorso.is_dir():
            shutil.rmtree(percorso)
        elif percorso.exists():
            percorso.unlink()


class Coppia:
    """A program and its baseline, timed turn by turn."""

    def __init__(self, nome, base, target=None):
        self.nome = nome
        self.base_nome = base
        self.target = target
        self.programma = []
        self.base = []
        self.memoria = []

    def rapporto(self):
        return statistics.median(self.programma) / statistics.median(self.base)

    def rapporto_appaiato(self):
        return statistics.median(p / b for p, b in zip(self.programma, self.base))

    def mancato(self):
        return self.target is not None and self.rapporto() > self.target


def dispersione(valori):
    """The interquartile range as a share of the median."""
    quartili = statistics.quantiles(valori, n=4)
    return (quartili[2] - quartili[0]) / statistics.median(valori)


def giri_alternati(giri, programma, base):
    """Runs both, the program first on even turns and the baseline first on odd ones."""
    for giro in range(giri):
        if giro % 2 == 0:
            programma(giro)
            base(giro)
        else:
            base(giro)
            programma(giro)


def misura_generatore(programmi, giri, radice, riferimento, ambiente, contro_cp):
    if contro_cp:
        coppia = Coppia("(a) genera_scenario", "cp of its six files")
    else:
        coppia = Coppia("(a) genera_scenario", "the floor", TARGET_GENERATORE if ambiente is None else None)

    def programma(giro):
        cartella = radice / f"genera_{giro}"
        cartella.mkdir()
        shutil.copy2(programmi.bin / "genera_scenario", cartella)
        secondi, memoria = esegui(programmi, [str(cartella / "genera_scenario")], cartella, ambiente)
        coppia.programma.append(secondi)
        coppia.memoria.append(memoria)
        elimina(cartella)

    def base(giro):
        destinazione = radice / f"base_{giro}"
        destinazione.mkdir()
        sorgenti = [str(riferimento / nome) for nome in FILE_GENERATORE]
        comando = ["cp", *sorgenti, str(destinazione)] if contro_cp else \
            [str(programmi.bin / "pavimento"), str(destinazione), *sorgenti]
        secondi, _ = esegui(programmi, comando, radice, ambiente)
        coppia.base.append(secondi)
        elimina(destinazione)

    giri_alternati(giri, programma, base)
    return coppia


def misura_compilatore(programmi, giri, radice, testi, riferimento, ambiente, contro_cat):
    if contro_cat:
        coppia = Coppia("(b) scenario compila", "cat of its three files")
    else:
        coppia = Coppia("(b) scenario compila", "the floor", TARGET_COMPILA if ambiente is None else None)

    def programma(giro):
        # The tool is given its own copy of the texts each time.
        ingresso = radice / f"testi_{giro}"
        shutil.copytree(testi, ingresso)
        uscita = radice / f"compila_{giro}"
        uscita.mkdir()
        comando = [str(programmi.bin / "scenario"), "compila", "--linea", str(ingresso / "linea.txt"),
                   "--servizio", str(ingresso / "servizio.txt"), "--uscita", str(uscita)]
        secondi, memoria = esegui(programmi, comando, radice, ambiente)
        coppia.programma.append(secondi)
        coppia.memoria.append(memoria)
        elimina(ingresso, uscita)

    def base(giro):
        destinazione = radice / f"base_{giro}"
        destinazione.mkdir()
        sorgenti = [str(riferimento / nome) for nome in FILE_COMPILATI]
        if contro_cat:
            with open(destinazione / "cat.dat", "wb") as unito:
                secondi, _ = esegui(programmi, ["cat", *sorgenti], radice, ambiente, uscita=unito)
        else:
            secondi, _ = esegui(programmi, [str(programmi.bin / "pavimento"), str(destinazione), *sorgenti],
                                radice, ambiente)
        coppia.base.append(secondi)
        elimina(destinazione)

    giri_alternati(giri, programma, base)
    return coppia


def misura_decompilatore(programmi, giri, radice, testi, compilati):
    """(c) scenario decompila on the largest set, against scenario compila of its texts."""
    coppia = Coppia("(c) scenario decompila", "scenario compila", TARGET_DECOMPILA)

    def programma(giro):
        uscita = radice / f"decompila_{giro}"
        comando = [str(programmi.bin / "scenario"), "decompila", str(compilati), "--uscita", str(uscita)]
        secondi, memoria = esegui(programmi, comando, radice)
        coppia.programma.append(secondi)
        coppia.memoria.append(memoria)
        elimina(uscita)

    def base(giro):
        uscita = radice / f"ricompila_{giro}"
        uscita.mkdir()
        comando = [str(programmi.bin / "scenario"), "compila", "--linea", str(testi / "linea.txt"),
                   "--servizio", str(testi / "servizio.txt"), "--uscita", str(uscita)]
        secondi, _ = esegui(programmi, comando, radice)
        coppia.base.append(secondi)
        elimina(uscita)

    giri_alternati(giri, programma, base)
    return coppia


def memoria_predefiniti(programmi, radice, giri):
    """Peak resident memory of scenario compila on the built-in texts."""
    picchi = []
    for giro in range(giri):
        uscita = radice / f"predefiniti_{giro}"
        uscita.mkdir()
        comando = [str(programmi.bin / "scenario"), "compila", "--linea",
                   str(RADICE / "src/route/testdata/linea.txt"), "--servizio",
                   str(RADICE / "src/service/testdata/servizio.txt"), "--uscita", str(uscita)]
        picchi.append(esegui(programmi, comando, radice)[1])
        elimina(uscita)
    return max(picchi)


def memoria_mostra(programmi, radice, riferimento, giri):
    """Peak resident memory of mostra --json on the largest plan, and the JSON's size."""
    piano = riferimento / f"{NOME}_linea.dat"
    json = radice / "piano.json"
    picchi = []
    for _ in range(giri):
        with open(json, "wb") as uscita:
            picchi.append(esegui(programmi, [str(programmi.bin / "scenario"), "mostra", "--json", str(piano)],
                                 radice, uscita=uscita)[1])
    byte = json.stat().st_size
    elimina(json)
    return max(picchi), piano.stat().st_size, byte


def riferimenti(programmi, radice, testi):
    """The files the floor writes: one run of each program, flushes off."""
    generatore = radice / "riferimento_genera"
    generatore.mkdir()
    shutil.copy2(programmi.bin / "genera_scenario", generatore)
    esegui(programmi, [str(generatore / "genera_scenario")], generatore, programmi.senza_fsync)
    compilati = radice / "riferimento_compila"
    compilati.mkdir()
    esegui(programmi, [str(programmi.bin / "scenario"), "compila", "--linea", str(testi / "linea.txt"),
                       "--servizio", str(testi / "servizio.txt"), "--uscita", str(compilati)], radice,
           programmi.senza_fsync)
    return generatore, compilati


def macchina():
    modello = "?"
    with open("/proc/cpuinfo") as cpu:
        for riga in cpu:
            if riga.startswith("model name"):
                modello = riga.split(":", 1)[1].strip()
                break
    return f"{os.cpu_count()} CPUs ({modello}), Linux {platform.release()}"


def ms(valori):
    return f"{statistics.median(valori) * 1000:7.1f}"


def mib(byte):
    return f"{byte / 2**20:.1f} MiB"


def stampa(coppie):
    print(f"{'median of the runs':46} {'program':>8} {'baseline':>8} {'ratio':>6} {'paired':>6}  target")
    for coppia, senza in coppie:
        nome = f"{coppia.nome} / {coppia.base_nome}" + (", no fsync" if senza else "")
        if coppia.target is None:
            esito = ""
        else:
            esito = f"<= {coppia.target}: " + ("MISSED" if coppia.mancato() else "ok")
        print(f"{nome:46} {ms(coppia.programma)} {ms(coppia.base)} {coppia.rapporto():6.2f} "
              f"{coppia.rapporto_appaiato():6.2f}  {esito}")


def main():
    argomenti = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    argomenti.add_argument("build")
    argomenti.add_argument("--runs", type=int, default=21)
    opzioni = argomenti.parse_args()
    if opzioni.runs < 3:
        sys.exit("misura.py: --runs takes at least 3")
    programmi = Programmi(Path(opzioni.build).resolve())

    with tempfile.TemporaryDirectory(prefix="scenario-bench-", dir=programmi.build) as temporanea:
        radice = Path(temporanea)
        programmi.risultato = radice / "cronometro.txt"
        testi = radice / "massimo"
        scenario_massimo.scrivi_scenario(testi)
        generatore, compilati = riferimenti(programmi, radice, testi)
        dimensioni = {nome: (compilati / nome).stat().st_size for nome in FILE_COMPILATI}

        righe = []
        for senza in (False, True):
            ambiente = programmi.senza_fsync if senza else None
            cartella = radice / ("senza_fsync" if senza else "con_fsync")
            cartella.mkdir()
            righe.append((misura_generatore(programmi, opzioni.runs, cartella, generatore, ambiente, False),
                          senza))
            righe.append((misura_compilatore(programmi, opzioni.runs, cartella, testi, compilati, ambiente,
                                             False), senza))
        cartella = radice / "copie"
        cartella.mkdir()
        righe.append((misura_generatore(programmi, opzioni.runs, cartella, generatore, None, True), False))
        righe.append((misura_compilatore(programmi, opzioni.runs, cartella, testi, compilati, None, True),
                      False))

        cartella = radice / "decompila"
        cartella.mkdir()
        decompila = misura_decompilatore(programmi, opzioni.runs, cartella, testi, compilati)
        righe.append((decompila, False))

        predefiniti = memoria_predefiniti(programmi, radice, 5)
        mostra, piano, json = memoria_mostra(programmi, radice, compilati, 3)

    a, b = righe[0][0], righe[1][0]
    print(f"Machine: {macchina()}")
    print(f"{opzioni.runs} runs of each program and baseline, in milliseconds; 'paired' is the median of "
          f"the ratios of each pair.")
    print()
    stampa(righe)
    print()
    print(f"The floor's own spread (interquartile range over the median): (a) {dispersione(a.base):.0%}, "
          f"(b) {dispersione(b.base):.0%}; the programs': (a) {dispersione(a.programma):.0%}, "
          f"(b) {dispersione(b.programma):.0%}")
    print("Files written by scenario compila:",
          ", ".join(f"{nome} {byte:,} B" for nome, byte in dimensioni.items()))

    picco = max(b.memoria)
    esito_memoria = "ok" if picco - predefiniti <= TARGET_MEMORIA else "MISSED"
    print(f"Peak resident memory of (b): {mib(picco)}, of compiling the built-in texts {mib(predefiniti)}: "
          f"{mib(picco - predefiniti)} more; target <= {mib(TARGET_MEMORIA)} more: {esito_memoria}")
    esito_mostra = "ok" if mostra <= TARGET_MOSTRA else "MISSED"
    print(f"Peak resident memory of mostra --json on the largest plan ({mib(piano)}, {mib(json)} of JSON): "
          f"{mib(mostra)}; target <= {mib(TARGET_MOSTRA)}: {esito_mostra}")
    print(f"Peak resident memory of (a): {mib(max(a.memoria))}")
    print(f"Peak resident memory of (c): {mib(max(decompila.memoria))}")
    mancati = [a.mancato(), b.mancato(), decompila.mancato(), esito_memoria != "ok", esito_mostra != "ok"]
    return 1 if any(mancati) else 0


if __name__ == "__main__":
    sys.exit(main())
