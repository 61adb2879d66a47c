| Test tune for the STE DMA sound alone: init loops a 16-byte mono frame of +64 and -64 at
| 12.5 kHz; the play routine does nothing.
        .text
        bra.w   init            | 0: init
        rts                     | 4: exit
        nop
        bra.w   play            | 8: play

        .macro  dma_address reg_hi, label
        lea     \label(pc),a1
        move.l  a1,d0
        move.b  d0,\reg_hi+4
        lsr.l   #8,d0
        move.b  d0,\reg_hi+2
        lsr.l   #8,d0
        move.b  d0,\reg_hi
        .endm

init:   dma_address 0xffff8903, wave        | frame start
        dma_address 0xffff890f, wave_end    | frame end
        move.b  #0x81,0xffff8921            | mono, 12.5 kHz
        move.b  #3,0xffff8901               | play, loop
play:   rts

        .even
wave:   .byte   64,64,64,64,64,64,64,64,-64,-64,-64,-64,-64,-64,-64,-64
wave_end:
