| Replay that chains one-shot DMA frames from GPIP 7's interrupt, as STE drivers do: the
| init routine (offset 0) arms GPIP 7 on the rising edge (AER bit 7; the line is the
| monitor bit, 1, XOR "sound active", so a frame's end raises it) and plays a 100-byte mono
| frame at 50066 Hz without the loop bit; the handler (channel 15, vector base 0x40 + 0x3C)
| counts its calls in the word at 0x6000 and plays the next frame, alternately at 0x7000
| and 0x7100; the play routine (offset 0x40) does nothing.
        .text
init:
        bra.w   setup

        .org    0x40
play:
        rts

        .org    0x80
handler:
        addq.w  #1,(0x6000).w
        eori.b  #1,(0xffff8905).w       | the other frame: 0x7000 or 0x7100
        eori.b  #1,(0xffff8911).w
        move.b  #1,(0xffff8901).w       | play, once
        rte

        .org    0x100
setup:
        lea     handler(pc),a0
        move.l  a0,(0x13c).w            | MFP channel 15 with vector base 0x40
        move.b  #0x00,(0xffff8903).w    | frame start 0x007000
        move.b  #0x70,(0xffff8905).w
        move.b  #0x00,(0xffff8907).w
        move.b  #0x00,(0xffff890f).w    | frame end 0x007064
        move.b  #0x70,(0xffff8911).w
        move.b  #0x64,(0xffff8913).w
        move.b  #0x83,(0xffff8921).w    | mono, 50066 Hz
        bset    #7,(0xfffffa03).w       | AER: GPIP 7 on its rising edge
        bset    #7,(0xfffffa07).w       | IERA: GPIP 7
        bset    #7,(0xfffffa13).w       | IMRA: GPIP 7
        move.b  #1,(0xffff8901).w       | play, once
        rts
