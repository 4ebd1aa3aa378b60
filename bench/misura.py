#!/usr/bin/env python3
"""Times the two programs against copying the bytes they write.

(a) genera_scenario in a fresh folder, against cp of its six files into a
    fresh folder;
(b) scenario compila on the largest scenario, against cat of its three
    compiled files into one fresh file;
(c) the peak memory of scenario mostra --json on the largest plan, whose
    JSON is written as it is made.

Each program runs as a whole process, alternating with its baseline, and the
median of the runs is reported. Both programs flush every file to disk
(fsync) and the baselines do not, so every pair is also timed with the
flushes turned off (senza_fsync.so preloaded), which shows the cost of the
work itself.

Usage: misura.py BUILD_DIR [--runs N]
"""

import argparse
import os
import platform
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

import scenario_massimo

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

CON_FSYNC = "with fsync"
SENZA_FSYNC = "no fsync"
TARGET_RAPPORTO = 1.5
TARGET_MEMORIA = 2.0  # times the largest file written
TARGET_MOSTRA = 32 * 2**20  # bytes of peak memory for the largest plan's JSON


def esegui(argomenti, cartella, ambiente=None, uscita=None):
    """Runs one process; returns (seconds, peak resident KiB, exit status, stderr)."""
    inizio = time.perf_counter()
    processo = subprocess.Popen(argomenti, cwd=cartella, env=ambiente, stdin=subprocess.DEVNULL,
                                stdout=uscita or subprocess.DEVNULL, stderr=subprocess.PIPE)
    _, stato, uso = os.wait4(processo.pid, 0)
    secondi = time.perf_counter() - inizio
    processo.returncode = os.waitstatus_to_exitcode(stato)
    errori = processo.stderr.read().decode(errors="replace")
    processo.stderr.close()
    if uscita:
        uscita.close()
    return secondi, uso.ru_maxrss, processo.returncode, errori


def elimina(*percorsi):
    """Removes a run's files once it is timed: 20 MB a file soon fill the disk."""
    for percorso in percorsi:
        if percorso.is_dir():
            shutil.rmtree(percorso)
        else:
            percorso.unlink()


class Coppia:
    """A program and its baseline, timed turn by turn."""

    def __init__(self, nome):
        self.nome = nome
        self.programma = []
        self.base = []
        self.memoria = []

    def rapporto(self):
        return statistics.median(self.programma) / statistics.median(self.base)


def misura_generatore(build, giri, ambiente, radice):
    coppia = Coppia("genera_scenario / cp")
    eseguibile = Path(build) / "bin" / "genera_scenario"
    for giro in range(giri):
        cartella = radice / f"genera_{giro}"
        cartella.mkdir()
        shutil.copy2(eseguibile, cartella)
        secondi, memoria, stato, errori = esegui([str(cartella / "genera_scenario")], cartella, ambiente)
        if stato != 0:
            sys.exit(f"genera_scenario: stato {stato}\n{errori}")
        destinazione = radice / f"cp_{giro}"
        destinazione.mkdir()
        copia = ["cp", *FILE_GENERATORE, str(destinazione)]
        secondi_cp, _, stato, errori = esegui(copia, cartella)
        if stato != 0:
            sys.exit(f"cp: stato {stato}\n{errori}")
        coppia.programma.append(secondi)
        coppia.base.append(secondi_cp)
        coppia.memoria.append(memoria)
        elimina(cartella, destinazione)
    return coppia


def misura_compilatore(build, giri, ambiente, radice, testi):
    coppia = Coppia("scenario compila / cat")
    pavimento = Coppia("one write / cat")
    strumento = str(Path(build) / "bin" / "scenario")
    dimensioni = {}
    for giro in range(giri):
        # The tool is given its own copy of the texts each time.
        ingresso = radice / f"testi_{giro}"
        shutil.copytree(testi, ingresso)
        uscita = radice / f"compila_{giro}"
        comando = [strumento, "compila", "--linea", str(ingresso / "linea.txt"),
                   "--servizio", str(ingresso / "servizio.txt"), "--uscita", str(uscita)]
        secondi, memoria, stato, errori = esegui(comando, radice, ambiente)
        if stato != 0:
            sys.exit(f"scenario compila: stato {stato}\n{errori}")
        if not dimensioni:
            dimensioni = {nome: (uscita / nome).stat().st_size for nome in FILE_COMPILATI}
        unito = radice / f"cat_{giro}.dat"
        secondi_cat, _, stato, errori = esegui(["cat", *FILE_COMPILATI], uscita,
                                               uscita=open(unito, "wb"))
        if stato != 0:
            sys.exit(f"cat: stato {stato}\n{errori}")
        coppia.programma.append(secondi)
        coppia.base.append(secondi_cat)
        coppia.memoria.append(memoria)
        # The same bytes built in memory and written in one call, nothing else.
        byte = sum(dimensioni.values())
        secondi_pavimento, _, stato, errori = esegui(
            [str(Path(build) / "bin" / "scrivi_in_una_volta"), str(byte), str(radice / f"una_volta_{giro}")],
            radice)
        if stato != 0:
            sys.exit(f"scrivi_in_una_volta: stato {stato}\n{errori}")
        pavimento.programma.append(secondi_pavimento)
        pavimento.base.append(secondi_cat)
        elimina(ingresso, uscita, unito, radice / f"una_volta_{giro}")
    return coppia, dimensioni, pavimento


def misura_mostra(build, giri, radice, testi):
    """Peak resident memory (bytes) of mostra --json on the largest plan, and the JSON's size."""
    strumento = str(Path(build) / "bin" / "scenario")
    uscita = radice / "mostra"
    comando = [strumento, "compila", "--linea", str(testi / "linea.txt"),
               "--servizio", str(testi / "servizio.txt"), "--uscita", str(uscita)]
    _, _, stato, errori = esegui(comando, radice)
    if stato != 0:
        sys.exit(f"scenario compila: stato {stato}\n{errori}")
    piano = uscita / f"{NOME}_linea.dat"
    memoria = []
    json = radice / "piano.json"
    for _ in range(giri):
        _, picco, stato, errori = esegui([strumento, "mostra", "--json", str(piano)], radice,
                                         uscita=open(json, "wb"))
        if stato != 0:
            sys.exit(f"scenario mostra: stato {stato}\n{errori}")
        memoria.append(picco * 1024)
    dimensioni = piano.stat().st_size, json.stat().st_size
    elimina(uscita, json)
    return max(memoria), *dimensioni


def macchina():
    modello = "?"
    with open("/proc/cpuinfo") as cpu:
        for riga in cpu:
            if riga.startswith("model name"):
                modello = riga.split(":", 1)[1].strip()
                break
    return f"{os.cpu_count()} CPU ({modello}), Linux {platform.release()}"


def ms(valori):
    return f"{statistics.median(valori) * 1000:8.1f}"


def main():
    argomenti = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    argomenti.add_argument("build")
    argomenti.add_argument("--runs", type=int, default=11)
    opzioni = argomenti.parse_args()
    build = Path(opzioni.build).resolve()
    senza_fsync = dict(os.environ, LD_PRELOAD=str(build / "bench" / "senza_fsync.so"))

    strumento_presente = (build / "bin" / "scenario").exists()
    with tempfile.TemporaryDirectory(prefix="scenario-bench-", dir=build) as temporanea:
        radice = Path(temporanea)
        testi = radice / "massimo"
        scenario_massimo.scrivi_scenario(testi)

        mostra = misura_mostra(build, 3, radice, testi) if strumento_presente else None

        risultati = {}
        for etichetta, ambiente in ((CON_FSYNC, None), (SENZA_FSYNC, senza_fsync)):
            cartella = radice / etichetta.replace(" ", "_")
            cartella.mkdir()
            a = misura_generatore(build, opzioni.runs, ambiente, cartella)
            if strumento_presente:
                b, dimensioni, pavimento = misura_compilatore(build, opzioni.runs, ambiente, cartella, testi)
                risultati[etichetta] = (a, b, pavimento)
            else:
                risultati[etichetta] = (a,)

    print(f"Machine: {macchina()}")
    print(f"Median of {opzioni.runs} runs each, in milliseconds.")
    print()
    print(f"{'':24} {'':12} {'program':>8} {'baseline':>8} {'ratio':>6} {'target':>7}")
    for etichetta, coppie in risultati.items():
        for coppia in coppie:
            esito = "ok" if coppia.rapporto() <= TARGET_RAPPORTO else "MISSED"
            if coppia.nome.startswith("one write"):
                if etichetta == CON_FSYNC:
                    continue  # it never flushes: one row says it all
                esito = "floor"
            print(f"{coppia.nome:24} {etichetta:12} {ms(coppia.programma)} {ms(coppia.base)} "
                  f"{coppia.rapporto():6.2f} {esito:>7}")

    if not strumento_presente:
        a0 = risultati[SENZA_FSYNC][0]
        print(f"ratio (a) genera_scenario / cp: {risultati[CON_FSYNC][0].rapporto():.2f}, "
              f"without fsync {a0.rapporto():.2f}")
        sys.exit(f"{build / 'bin' / 'scenario'} is missing: (b) not measured")
    a, b, _ = risultati[CON_FSYNC]
    massimo = max(dimensioni.values())
    memoria = max(b.memoria) * 1024
    print()
    print("Files written by scenario compila:",
          ", ".join(f"{nome} {byte:,} B" for nome, byte in dimensioni.items()))
    esito_memoria = "ok" if memoria <= TARGET_MEMORIA * massimo else "MISSED"
    print(f"ratio (a) genera_scenario / cp: {a.rapporto():.2f} (target <= {TARGET_RAPPORTO})")
    print(f"ratio (b) scenario compila / cat: {b.rapporto():.2f} (target <= {TARGET_RAPPORTO})")
    print(f"peak resident memory of (b): {memoria / 2**20:.1f} MiB = {memoria / massimo:.2f} x "
          f"the largest file ({massimo / 2**20:.1f} MiB); target <= {TARGET_MEMORIA:.0f} x: {esito_memoria}")
    a0, b0, _ = risultati[SENZA_FSYNC]
    print(f"without fsync: ratio (a) {a0.rapporto():.2f}, ratio (b) {b0.rapporto():.2f}")
    pavimento = risultati[SENZA_FSYNC][2]
    print(f"floor of (b): the same bytes filled in memory and written in one call, no work, "
          f"{pavimento.rapporto():.2f} x cat")
    picco, piano, json = mostra
    esito_mostra = "ok" if picco <= TARGET_MOSTRA else "MISSED"
    print(f"peak resident memory of (c) mostra --json on the largest plan ({piano / 2**20:.1f} MiB, "
          f"{json / 2**20:.1f} MiB of JSON): {picco / 2**20:.1f} MiB; target <= {TARGET_MOSTRA / 2**20:.0f} MiB: "
          f"{esito_mostra}")
    mancati = [a.rapporto() > TARGET_RAPPORTO, b.rapporto() > TARGET_RAPPORTO, esito_memoria != "ok",
               esito_mostra != "ok"]
    return 1 if any(mancati) else 0


if __name__ == "__main__":
    sys.exit(main())
